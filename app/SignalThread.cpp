/*
 * Holds the mutex while broadcasting, as the waiters check and wait under it.
 */
#include "app/SignalThread.h"

wxThread::ExitCode SignalThread::Entry()
{
    wxMutexLocker lock(m_mutex);
    m_condition.Broadcast();
    return 0;
}
