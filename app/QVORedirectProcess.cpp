/*
 * Ends of the engine child reach the driver through the shared link, except an end collected
 * during the start, which is held here until FinishStart returns it.
 */
#include "app/QVORedirectProcess.h"

#include "app/QVORunLink.h"

QVORedirectProcess::QVORedirectProcess(std::shared_ptr<QVORunLink> link)
    : wxProcess(nullptr, -1), m_link(std::move(link))
{
    Redirect();
}

void QVORedirectProcess::OnTerminate(int pid, int status)
{
    // Reporting now would reach the driver before it holds its pipes.
    if (m_starting) {
        m_endedWhileStarting = true;
        m_endStatus = status < 0 ? -1 : status;
        return;
    }
    m_link->ReportEnd(status < 0 ? -1 : status);
    // No event handler is attached, so the library's own handling deletes us.
    wxProcess::OnTerminate(pid, status);
}

bool QVORedirectProcess::FinishStart(int& status)
{
    m_starting = false;
    status = m_endStatus;
    return m_endedWhileStarting;
}
