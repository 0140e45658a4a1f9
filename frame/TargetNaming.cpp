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
    if (a == b || Normalised(a) == Normalised(b))
        return true;
    struct stat sa, sb;
    return ::stat(a.fn_str(), &sa) == 0 && ::stat(b.fn_str(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

wxString ChooseTarget(const wxString& folder, const wxString& base, const wxString& ext,
                      const wxString& source, bool overwrite, const PathTest& exists,
                      const PathTest& inUse)
{
    auto busy = [&](const wxString& path) { return inUse && inUse(path); };
    const wxString first = folder + wxT("/") + base + wxT(".") + ext;
    if (!IsSameFile(first, source) && !busy(first) && (overwrite || !exists(first)))
        return first;
    for (unsigned long n = 1;; ++n) {
        const wxString candidate = folder + wxT("/") + base + wxString::Format(wxT("-%lu."), n) + ext;
        if (!exists(candidate) && !busy(candidate) && !IsSameFile(candidate, source))
            return candidate;
    }
}

wxString ChooseTargetOnDisk(const wxString& folder, const wxString& base, const wxString& ext,
                            const wxString& source, bool overwrite, const PathTest& inUse)
{
    return ChooseTarget(folder, base, ext, source, overwrite, PathExists, inUse);
}

} // namespace mvx
