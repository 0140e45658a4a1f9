// The application needs a graphical session. Without one it says so in one
// plain line instead of the toolkit's own start-up error.
#pragma once

#include <string>

namespace mvx {

// The line to print when neither `display` (X11) nor `wayland` names a
// session (null or empty), else "".
std::string NoSessionMessage(const char* display, const char* wayland);

// The line to print when the named session could not be opened.
std::string SessionFailedMessage(const char* display, const char* wayland);

// Starts the GUI library, runs the application and cleans up, like the
// library's own entry, but reports a missing or unreachable session with
// the lines above on standard error (exit code 1).
int RunInGraphicalSession(int argc, char** argv);

} // namespace mvx
