// Message boxes whose buttons speak the application's language: GTK names
// its stock buttons in the desktop's language, which need not be the one
// chosen in the Settings menu.
//
// Threads: GUI thread only.
#pragma once

#include <wx/string.h>

class wxWindow;

namespace mvx {

// Shows a modal message box as wxMessageBox does (same styles, same
// answers: wxYES, wxNO, wxOK or wxCANCEL), with its Yes, No and OK buttons
// labelled by the current language file where it has those texts.
int MessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent = nullptr);

} // namespace mvx
