// Asks the user for one value (the custom entries of the side bar's quality
// lists). It sits behind a replaceable function so tests can answer it
// without a modal dialog.
//
// Threads: GUI thread only.
#pragma once

#include <wx/string.h>

#include <functional>

class wxWindow;

namespace mvx {

// True with a non-empty `value` when the user confirmed one.
using ValueAsker =
    std::function<bool(wxWindow* parent, const wxString& label, const wxString& comment, wxString& value)>;

// Replace the asker; an empty function restores the standard dialog.
void SetValueAsker(ValueAsker asker);

bool AskValue(wxWindow* parent, const wxString& label, const wxString& comment, wxString& value);

} // namespace mvx
