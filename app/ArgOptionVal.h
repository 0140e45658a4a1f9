// A profile's value for one encoder option.
#pragma once

#include <wx/string.h>

#include <vector>

struct _ArgOptionVal {
    wxString name;                 // option name as in the option table
    unsigned flags = 0;            // from a profile file only ARGOPT_READONLY
    wxString defval;               // default value
    wxString value;                // current value
    std::vector<wxString> values;  // allowed values in display order (at most 200)
};

using ArgOptionValArray = std::vector<_ArgOptionVal>;
