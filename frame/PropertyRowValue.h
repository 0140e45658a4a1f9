// What a property-grid row shows and offers for one encoder option over the
// profiles the grid edits: the grid category of the option, its editor kind,
// the list of choices and the value shown.
//
// Threads: GUI thread (the language tables give the custom entry's name).
#pragma once

#include "app/ProfileList.h"
#include "frame/wxComboBoxData.h"
#include "frame/wxCtrlStyle.h"

#include <wx/string.h>

#include <memory>

class CProfile;

namespace mvx {

enum class PropertyCategory { General, Video, Audio, Tag, Hidden };

// The category an option's table flags put it in: video unless hidden,
// else audio, general, tags; a hidden option without any of those is not
// shown, any other option goes to the general category.
PropertyCategory CategoryOf(unsigned flags);

// Whether a list entry stands for `value`: it equals it, or it is the value
// followed by a description in parentheses ("176x144 (qcif)" for 176x144).
// A value that is only part of a number ("20" in "320") does not match.
bool MatchesWholeValue(const wxString& entry, const wxString& value);

// The value shown for a switch option: "True" when the engine takes it as
// set ("true" or "yes" in any case), else "False".
wxString SwitchText(const wxString& value);

// The custom entry's name: language text 780 followed by " (...)", or
// "Custom (...)" without that text.
wxString CustomEntryName();
// The custom entry's name once `value` was entered: its name up to the
// first "(" with the value in parentheses ("Custom (123)").
wxString CustomEntryNameFor(const wxString& name, const wxString& value);

struct PropertyRowValue {
    wxCtrlStyle kind = wxCTRL_EDIT;
    wxString value;                          // shown, and the row's value
    std::unique_ptr<wxComboBoxData> choices;  // null for text entries
};

// The row of option `name` with table flags `flags`, showing `shown`'s
// value, choosing from the allowed values every listed profile shares. An
// option that any listed profile marks read-only gets no editor.
PropertyRowValue MakePropertyRowValue(const ProfileList& listed, const CProfile& shown,
                                      const wxString& name, unsigned flags);

} // namespace mvx
