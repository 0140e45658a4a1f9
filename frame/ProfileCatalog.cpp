/*
 * Loads a folder's .pf files as profiles, sorted by file name, and marks which of them a whitelist
 * lets through.
 */
#include "frame/ProfileCatalog.h"

#include "app/CProfileFromFile.h"
#include "app/ProfileWhitelist.h"

#include <wx/dir.h>

namespace mvx {

LoadedProfiles LoadProfileFolder(const wxString& folder)
{
    LoadedProfiles profiles;
    if (!wxDir::Exists(folder))
        return profiles;
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, wxT("*.pf"), wxDIR_FILES);
    // The file system's own order differs from one machine to the next.
    files.Sort();
    for (const wxString& file : files) {
        auto profile = std::make_unique<CProfileFromFile>();
        // Files that do not load as a profile are skipped without notice.
        if (profile->SetProfileFile(file))
            profiles.push_back(std::move(profile));
    }
    return profiles;
}

ShownChoice ShownProfiles(const LoadedProfiles& profiles, const wxArrayString& whitelist)
{
    ShownChoice choice;
    bool any = false;
    for (const auto& profile : profiles) {
        // The match is a case-sensitive, exact comparison of a whitelist line with ProfileFileName
        // of the profile's file.
        const bool listed = whitelist.Index(ProfileFileName(profile->GetFilename()), true) != wxNOT_FOUND;
        choice.shown.push_back(whitelist.empty() || listed);
        any = any || listed;
    }
    // Example: with whitelist {"old.pf"} and profiles a.pf and b.pf, nothing is listed, so both
    // are shown and stale is set. With no profiles, stale stays false.
    if (!whitelist.empty() && !any && !profiles.empty()) {
        choice.stale = true;
        choice.shown.assign(profiles.size(), true);
    }
    return choice;
}

} // namespace mvx
