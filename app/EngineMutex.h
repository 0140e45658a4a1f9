// The process-wide lock that serialises the end reports of the engine
// drivers' waiting threads. A waiting thread takes it before a driver's own
// mutex, never after it.
#pragma once

#include <wx/thread.h>

extern wxMutex g_mutex;
