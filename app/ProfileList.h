// Containers of profiles and of allowed values. The profile containers do
// not own their profiles.
#pragma once

#include <wx/string.h>

#include <vector>

class CProfile;

using ProfileList = std::vector<CProfile*>;
using ProfileArray = std::vector<CProfile*>;
using wxStringLst = std::vector<wxString>;
