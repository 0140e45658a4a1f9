// Creates and shows the application's main window with the given title.
#pragma once

#include <wx/string.h>

namespace mvx {
void CreateMainWindow(const wxString& title);
}
