#include "app/QVOTerminateThread.h"

#include "app/EngineMutex.h"

#include <wx/app.h>

#include <cerrno>
#include <sys/wait.h>

namespace {

// The exit code of an ended child, -1 when it died from a signal (or
// someone else collected it, so its code is lost).
int EndStatus(int rc, const siginfo_t& info)
{
    return rc == 0 && info.si_code == CLD_EXITED ? info.si_status : -1;
}

void Collect(int pid)
{
    siginfo_t info{};
    waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG);
}

} // namespace

wxThread::ExitCode QVOTerminateThread::Entry()
{
    siginfo_t info{};
    int rc;
    do {
        rc = waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOWAIT);
    } while (rc == -1 && errno == EINTR);
    const int status = EndStatus(rc, info);

    if (m_onGuiThread && wxTheApp) {
        wxTheApp->CallAfter([callback = m_callback, link = m_link, pid = m_pid, status] {
            callback(link, pid, status);
            Collect(pid);
        });
        return 0;
    }
    wxMutexLocker lock(g_mutex);
    m_callback(m_link, m_pid, status);
    Collect(m_pid);
    return 0;
}
