#include "app/QVORedirectProcess.h"

#include "app/QVORunLink.h"

QVORedirectProcess::QVORedirectProcess(std::shared_ptr<QVORunLink> link)
    : wxProcess(nullptr, -1), m_link(std::move(link))
{
    Redirect();
}

void QVORedirectProcess::OnTerminate(int pid, int status)
{
    m_link->ReportEnd(status < 0 ? -1 : status);
    // No event handler is attached, so the library's own handling deletes us.
    wxProcess::OnTerminate(pid, status);
}
