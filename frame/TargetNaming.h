// Chooses the target path of a conversion so that it never clashes: not with
// an existing file unless overwriting is allowed, and never with the source
// itself, however the two paths are spelled. Files a conversion writes beside
// its target (a thumbnail) are held to the same rule: a name is taken only
// when all of its files are free.
//
// Threads: any thread; the queue calls it under its own mutex so two starts
// cannot pick the same free name.
#pragma once

#include <wx/string.h>

#include <functional>
#include <vector>

namespace mvx {

// folder + "/" + base + "." + ext, or, on a clash, base-1, base-2, ... with
// the first number whose target and companions name no existing file and
// none of them is the source.
// `exists` answers whether a path is taken (files and folders alike);
// `inUse` whether the path is taken whatever the overwrite setting: another
// conversion writes it right now, or it is a queued file's source.
// `companions` gives the other files a conversion to a target writes (none
// when empty).
using PathTest = std::function<bool(const wxString&)>;
using Companions = std::function<std::vector<wxString>(const wxString& target)>;
wxString ChooseTarget(const wxString& folder, const wxString& base, const wxString& ext,
                      const wxString& source, bool overwrite, const PathTest& exists,
                      const PathTest& inUse = {}, const Companions& companions = {});

// The same with the file system's answer.
wxString ChooseTargetOnDisk(const wxString& folder, const wxString& base, const wxString& ext,
                            const wxString& source, bool overwrite, const PathTest& inUse = {},
                            const Companions& companions = {});

// Whether two paths name the same file: equal once made absolute and
// normalised, or the same file on disk (hard links, symbolic links).
bool IsSameFile(const wxString& a, const wxString& b);

} // namespace mvx
