// A request to stop, by the terminate or interrupt signal (the application's
// Stop, a logout, Ctrl+C in a terminal). The conversion then ends where it
// is and the target is finished as if the input ended there, so a stopped
// conversion leaves a file that plays. A second signal ends the engine at
// once, as it would without this.
//
// Threads: the signal handler (on whichever thread the signal lands) only
// sets a lock-free atomic flag; any thread reads it. A WaitsBreakOff is made
// and ended by the main thread, while it is the only thread that waits in a
// system call (the signal goes to it then).
#pragma once

namespace mvx::engine::StopRequest {

// Installs the handlers for SIGTERM and SIGINT, then lets both through to
// this thread: a process that started the engine with them blocked held
// back a stop asked before the engine could hear it, which comes now.
void Install();
bool Requested();

// While one lives, a stop also breaks off a system call that waits (it
// fails with EINTR) instead of letting it go on: for the opening of the
// input, where nothing is written yet and an open can wait for ever (a pipe
// named like a file of a DVD title set, a file that another process holds).
// Elsewhere reads and writes under way go on.
class WaitsBreakOff {
public:
    WaitsBreakOff();
    ~WaitsBreakOff();
    WaitsBreakOff(const WaitsBreakOff&) = delete;
    WaitsBreakOff& operator=(const WaitsBreakOff&) = delete;
};

} // namespace mvx::engine::StopRequest
