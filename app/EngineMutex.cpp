/*
 * The one definition of the lock the header declares for the engine drivers.
 */
#include "app/EngineMutex.h"

wxMutex g_mutex;
