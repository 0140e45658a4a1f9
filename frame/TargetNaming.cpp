/*
 * Picks an output path that does not collide, testing each candidate name and its companion files
 * with predicates the caller gives. ChooseTargetOnDisk supplies lstat as the existence test, so a
 * dangling symbolic link still counts as taken.
 */
#include "frame/TargetNaming.h"

#include <wx/filename.h>

#include <sys/stat.h>

namespace mvx {

namespace {

wxString Normalised(const wxString& path)
{
    wxFileName name(path);
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE);
    return name.GetFullPath();
}

bool PathExists(const wxString& path)
{
    struct stat st;
    return ::lstat(path.fn_str(), &st) == 0;
}

} // namespace

bool IsSameFile(const wxString& a, const wxString& b)
{
    // Cheap string comparisons come first. stat then follows symbolic links and compares device
    // and inode, so a hard link to the source matches; a path that does not exist never matches
    // this way.
    if (a == b || Normalised(a) == Normalised(b))
        return true;
    struct stat sa, sb;
    return ::stat(a.fn_str(), &sa) == 0 && ::stat(b.fn_str(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

wxString ChooseTarget(const wxString& folder, const wxString& base, const wxString& ext,
                      const wxString& source, bool overwrite, const PathTest& exists,
                      const PathTest& inUse, const Companions& companions)
{
    // Overwriting lets the first name replace what is there, never the
    // source or what another conversion writes; numbered names are new.
    auto free = [&](const wxString& target, bool mayReplace) {
        std::vector<wxString> paths = companions ? companions(target) : std::vector<wxString>();
        paths.push_back(target);
        for (const wxString& path : paths)
            if (IsSameFile(path, source) || (inUse && inUse(path)) || (!mayReplace && exists(path)))
                return false;
        return true;
    };
    const wxString first = folder + wxT("/") + base + wxT(".") + ext;
    if (free(first, overwrite))
        return first;
    // Loops until a free name turns up. With photo.mp4 and photo-1.mp4 present and no overwrite,
    // the result is photo-2.mp4.
    for (unsigned long n = 1;; ++n) {
        const wxString candidate = folder + wxT("/") + base + wxString::Format(wxT("-%lu."), n) + ext;
        if (free(candidate, false))
            return candidate;
    }
}

wxString ChooseTargetOnDisk(const wxString& folder, const wxString& base, const wxString& ext,
                            const wxString& source, bool overwrite, const PathTest& inUse,
                            const Companions& companions)
{
    return ChooseTarget(folder, base, ext, source, overwrite, PathExists, inUse, companions);
}

} // namespace mvx
