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

// Asks for a value of the option `option`: the standard dialog refuses, with
// a message, what the option cannot take, and the value comes back in the
// form the engine reads (TypedOptionValue.h). False when the user cancelled
// or no value fit.
bool AskValue(wxWindow* parent, const wxString& option, const wxString& label, const wxString& comment,
              wxString& value);

} // namespace mvx
