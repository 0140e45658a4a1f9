// The editor a property-grid row offers for its value.
#pragma once

namespace mvx {

enum wxCtrlStyle {
    wxCTRL_NONE = -1,           // no editor (category rows, read-only options)
    wxCTRL_EDIT = 0,            // a text entry
    wxCTRL_COMBOBOX = 1,        // a drop-down of fixed entries
    wxCTRL_EDIT_COMBOBOX = 2,   // a drop-down with a last entry for a value of the user's own
};

} // namespace mvx
