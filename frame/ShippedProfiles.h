// The profile the queue uses until the user picks one: the first profile
// file of the bundle's profile folder (by file name) that loads.
//
// Threads: GUI thread only.
#pragma once

#include "app/CProfile.h"

#include <memory>

namespace mvx {

// Null when the folder holds no loadable ".pf" file.
std::unique_ptr<CProfile> LoadFirstShippedProfile(const wxString& profileFolder);

} // namespace mvx
