/*
 * Derives the log's file name from the profile's prefix and places the log in a freshly made owned
 * folder. Create and RemoveOrphans use the same folder tag, so leftovers of ended engines are
 * found.
 */
#include "engine/PassLog.h"

namespace mvx::engine {

namespace {

const char* const kFolderTag = "kovex-pass";

} // namespace

bool PassLog::Create(const std::string& prefix, std::string& error)
{
    std::string name = prefix;
    // E.g. "/x/stats" gives stats-0.log inside the folder.
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        name = "kovex2pass";
    if (!m_folder.Create(kFolderTag, error)) {
        error = "Cannot keep the two-pass statistics: " + error;
        return false;
    }
    m_path = m_folder.Path() + "/" + name + "-0.log";
    return true;
}

void PassLog::RemoveOrphans()
{
    OwnedTempFolder::RemoveOrphans(kFolderTag);
}

} // namespace mvx::engine
