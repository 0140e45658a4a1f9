/*
 * Keeps the process-wide fatal-exit mode and the exit that prints a final status line.
 */
#include "medialib/SafeExit.h"

#include "medialib/MediaErrors.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace mvx {

namespace {
std::atomic<bool> g_fatalExits{false};
}

void safe_exit(int code)
{
    std::fputs(code == 0 ? "kovex success.\n" : "kovex failed.\n", stderr);
    // A null argument flushes every open output stream, not only stderr.
    std::fflush(nullptr);
    std::exit(code);
}

void SetFatalExits(bool exitProcess) { g_fatalExits = exitProcess; }

bool FatalExits() { return g_fatalExits; }

int MediaFatal()
{
    if (g_fatalExits)
        safe_exit(-1);
    return kMediaErrUnknown;
}

} // namespace mvx
