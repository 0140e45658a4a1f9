// Creates and shows the application's main window with the given title, and
// closes it when the application is told to end.
#pragma once

#include <wx/string.h>

namespace mvx {
void CreateMainWindow(const wxString& title);
// Ends the application without a question: the main window stops its
// engines and closes (or the main loop ends when there is no window).
void CloseMainWindowNow();
// Makes the terminate and interrupt signals (a logout, Ctrl+C) close the
// main window now. The application object must exist.
void InstallEndSignalHandlers();
}
