/*
 * Creates a folder path one component at a time with mkdir and reports any failure as strerror
 * text. It also finds the closest existing ancestor of a path. IsFolder uses the non-throwing
 * is_directory overload, so a missing or unreadable path simply reads as not a folder.
 */
#include "frame/OutputFolder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace mvx {

namespace {

bool IsFolder(const fs::path& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

} // namespace

bool MakeFolder(const wxString& folder, wxString* reason)
{
    const fs::path target(std::string(folder.utf8_str()));
    // An empty path has no components to make, so it is reported as ENOENT.
    if (target.empty()) {
        if (reason)
            *reason = wxString::FromUTF8(std::strerror(ENOENT));
        return false;
    }
    fs::path at;
    for (const fs::path& part : target) {
        at /= part;
        if (IsFolder(at))
            continue;
        // Another process may make the same folder between the check and mkdir. EEXIST then counts
        // as success only when what stands there now is a folder.
        if (mkdir(at.c_str(), 0775) != 0 && !(errno == EEXIST && IsFolder(at))) {
            // A file standing where a folder should be reads "File exists",
            // which does not say what is wrong.
            const int code = errno == EEXIST ? ENOTDIR : errno;
            if (reason)
                *reason = wxString::FromUTF8(std::strerror(code));
            return false;
        }
    }
    return true;
}

wxString FolderFailedMessage(const wxString& folder, const wxString& reason)
{
    wxString message = folder + wxT(" create failed.");
    if (!reason.empty())
        message += wxT(" (") + reason + wxT(")");
    return message;
}

wxString NearestExistingFolder(const wxString& path)
{
    fs::path at(std::string(path.utf8_str()));
    // Climbs one parent at a time. The parent test stops at the root, whose parent is itself; a
    // relative path may run out to empty and then yields "/".
    while (!at.empty() && !IsFolder(at) && at != at.parent_path())
        at = at.parent_path();
    if (at.empty() || !IsFolder(at))
        return wxT("/");
    return wxString::FromUTF8(at.string());
}

} // namespace mvx
