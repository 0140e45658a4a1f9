/*
 * Splits a path with two helpers, NameStart and NameDot, on which every public function builds. A
 * '.' found before NameStart lies in a folder name and is treated as absent.
 */
#include "frame/FileNames.h"

namespace {

constexpr size_t kMaxExtLength = 4;

// Position where the file name starts (after the last "/").
size_t NameStart(const wxString& path)
{
    const int slash = path.Find('/', true);
    return slash == wxNOT_FOUND ? 0 : size_t(slash) + 1;
}

// Position of the file name's last ".", or npos when it has none.
size_t NameDot(const wxString& path)
{
    const int dot = path.Find('.', true);
    if (dot == wxNOT_FOUND || size_t(dot) < NameStart(path))
        return wxString::npos;
    return size_t(dot);
}

} // namespace

wxString GetFileNameNoExt(const wxString& path)
{
    const size_t start = NameStart(path);
    const size_t dot = NameDot(path);
    // "clip.mpeg" has a 4-character extension and gives "clip"; "clip.backup1" has 7 and stays
    // whole.
    if (dot != wxString::npos && path.length() - dot - 1 <= kMaxExtLength)
        return path.Mid(start, dot - start);
    return path.Mid(start);
}

wxString GetFileExt(const wxString& path)
{
    const size_t dot = NameDot(path);
    // A dot at NameStart, as in ".profile", is part of the name, not an extension.
    if (dot == wxString::npos || dot == NameStart(path))
        return wxString();
    return path.Mid(dot + 1);
}

wxString GetFilePathNoExt(const wxString& path)
{
    const size_t dot = NameDot(path);
    return dot == wxString::npos ? path : path.Left(dot);
}

wxString GetFileName(const wxString& path) { return path.Mid(NameStart(path)); }
