/*
 * Runs the driver's reader loop once; its returned int is discarded.
 */
#include "app/QVOStdThread.h"

wxThread::ExitCode QVOStdThread::Entry()
{
    m_callback(m_driver);
    return 0;
}
