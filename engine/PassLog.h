// The statistics file of a two-pass run. It lives in a folder of this
// process's own in the temporary folder (see OwnedTempFolder), beside the
// further files the H.264 encoder writes and renames there by name, so
// several engines converting with the same profile at once never share one.
// The folder goes when the run ends; when the engine is killed or crashes,
// the next engine's start removes it (RemoveOrphans()).
#pragma once

#include "engine/OwnedTempFolder.h"

#include <string>

namespace mvx::engine {

class PassLog {
public:
    // `prefix` is the profile's passlogfile value (only its last path part is
    // used); empty gives the default prefix. False, with `error`, when the
    // folder cannot be made.
    bool Create(const std::string& prefix, std::string& error);

    const std::string& Path() const { return m_path; }

    // Removes the pass folders of engines that have ended.
    static void RemoveOrphans();

private:
    OwnedTempFolder m_folder;
    std::string m_path;
};

} // namespace mvx::engine
