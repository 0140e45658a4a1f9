#include "frame/ThumbnailRun.h"

namespace mvx {

ThumbnailRun::ThumbnailRun(const wxString& convertCommand, const wxString& arch)
    : m_convertCommand(convertCommand), m_arch(arch)
{
}

void ThumbnailRun::Start(const wxString& command, std::function<void()> onEnded)
{
    m_driver.SetOnEnded(std::move(onEnded));
    m_deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
    m_driver.StartChildProcess(command, m_arch);
}

bool ThumbnailRun::IsOver()
{
    if (!m_driver.IsChildRunning())
        return true;
    const Clock::time_point now = Clock::now();
    if (now < m_deadline)
        return false;
    // Asked first, so the engine can end cleanly; killed only once the
    // stop grace has passed as well, when ending it no longer waits.
    if (!m_stopAsked) {
        m_stopAsked = true;
        m_killAt = now + std::chrono::milliseconds(QVORedirect::GetStopGrace());
        m_driver.RequestStop();
        return false;
    }
    if (now < m_killAt)
        return false;
    m_driver.TerminateChildProcess();
    return true;
}

} // namespace mvx
