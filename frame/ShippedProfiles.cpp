#include "frame/ShippedProfiles.h"

#include "app/CProfileFromFile.h"

#include <wx/arrstr.h>
#include <wx/dir.h>

namespace mvx {

std::unique_ptr<CProfile> LoadFirstShippedProfile(const wxString& profileFolder)
{
    if (!wxDir::Exists(profileFolder))
        return nullptr;
    wxArrayString files;
    wxDir::GetAllFiles(profileFolder, &files, wxT("*.pf"), wxDIR_FILES);
    files.Sort();
    for (const wxString& file : files) {
        auto profile = std::make_unique<CProfileFromFile>();
        if (profile->SetProfileFile(file))
            return profile;
    }
    return nullptr;
}

} // namespace mvx
