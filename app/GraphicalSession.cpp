/*
 * Checks the environment for a session name before starting wxWidgets, so a missing session gets
 * one line of its own. A toolkit start that fails is reported with the session names it tried.
 * Both failures print to standard error and return 1.
 */
#include "app/GraphicalSession.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>

namespace mvx {

namespace {

bool Named(const char* value)
{
    // Null and "" both count as no name.
    return value && *value;
}

} // namespace

std::string NoSessionMessage(const char* display, const char* wayland)
{
    if (Named(display) || Named(wayland))
        return {};
    return "Movadrix needs a graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set. "
           "Start it from a desktop session.";
}

std::string SessionFailedMessage(const char* display, const char* wayland)
{
    std::string named;
    if (Named(display))
        named = std::string("DISPLAY=") + display;
    // With both set, e.g. ":0" and "wayland-0", this gives "DISPLAY=:0,
    // WAYLAND_DISPLAY=wayland-0".
    if (Named(wayland))
        named += (named.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY=") + wayland;
    return "Movadrix needs a graphical session: the one named by " + named + " cannot be opened.";
}

int RunInGraphicalSession(int argc, char** argv)
{
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const std::string missing = NoSessionMessage(display, wayland);
    if (!missing.empty()) {
        std::fprintf(stderr, "%s\n", missing.c_str());
        return 1;
    }
    bool started;
    {
        wxLogNull quiet;  // the toolkit's own message is replaced by ours
        started = wxEntryStart(argc, argv);
    }
    if (!started) {
        std::fprintf(stderr, "%s\n", SessionFailedMessage(display, wayland).c_str());
        return 1;
    }
    // Stays -1 when OnInit refuses, which skips OnRun and OnExit; cleanup still runs.
    int rc = -1;
    if (wxTheApp->CallOnInit()) {
        rc = wxTheApp->OnRun();
        wxTheApp->OnExit();
    }
    wxEntryCleanup();
    return rc;
}

} // namespace mvx
