// The profile files of the bundle's profile folder, loaded in file-name
// order, and the choice of those the list of shown profiles lets through.
// The profile panel and the preferences dialog's profile page both list
// profiles through here, so they always agree.
//
// Threads: GUI thread only.
#pragma once

#include "app/CProfile.h"

#include <wx/arrstr.h>

#include <memory>
#include <vector>

namespace mvx {

using LoadedProfiles = std::vector<std::unique_ptr<CProfile>>;

// Every "*.pf" file of the folder that yields a profile name, by file name.
LoadedProfiles LoadProfileFolder(const wxString& folder);

// The answer of ShownProfiles: for each profile, whether it is offered.
struct ShownChoice {
    std::vector<bool> shown;
    // The list named files, but none of them exists any more: every
    // profile is offered instead.
    bool stale = false;
};

// Which profiles `whitelist` (lines of preferences.ini; empty means all)
// lets through. A line matches a profile when it equals the profile file's
// name exactly.
ShownChoice ShownProfiles(const LoadedProfiles& profiles, const wxArrayString& whitelist);

} // namespace mvx
