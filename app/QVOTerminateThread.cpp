#include "app/QVOTerminateThread.h"

#include "app/EngineMutex.h"

#include <cerrno>
#include <sys/wait.h>

wxThread::ExitCode QVOTerminateThread::Entry()
{
    siginfo_t info{};
    int rc;
    do {
        rc = waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOWAIT);
    } while (rc == -1 && errno == EINTR);

    if (rc == -1 && errno == ECHILD)
        return 0;  // already collected by the library, which reports it itself
    if (rc == 0 && info.si_code == CLD_EXITED)
        m_status = info.si_status;
    else
        m_status = -1;  // died from a signal, or the wait failed

    wxMutexLocker lock(g_mutex);
    m_callback(m_link, m_pid, m_status);
    return 0;
}
