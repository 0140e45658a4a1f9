// A request to stop, by the terminate or interrupt signal (the application's
// Stop, a logout, Ctrl+C in a terminal). The conversion then ends where it
// is and the target is finished as if the input ended there, so a stopped
// conversion leaves a file that plays. A second signal ends the engine at
// once, as it would without this.
//
// Threads: the signal handler (on whichever thread the signal lands) only
// sets a lock-free atomic flag; any thread reads it.
#pragma once

namespace mvx::engine::StopRequest {

// Installs the handlers for SIGTERM and SIGINT.
void Install();
bool Requested();

} // namespace mvx::engine::StopRequest
