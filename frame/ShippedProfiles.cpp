/*
 * Loads the folder's profiles in file-name order, keeps the first and drops the rest.
 */
#include "frame/ShippedProfiles.h"

#include "frame/ProfileCatalog.h"

namespace mvx {

std::unique_ptr<CProfile> LoadFirstShippedProfile(const wxString& profileFolder)
{
    LoadedProfiles profiles = LoadProfileFolder(profileFolder);
    if (profiles.empty())
        return nullptr;
    return std::move(profiles.front());
}

} // namespace mvx
