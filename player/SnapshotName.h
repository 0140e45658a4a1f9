// Names of snapshot files: the item's output base name, "-Snap", the lowest
// number whose file does not exist yet, ".bmp", in the snapshot folder.
//
// Threads: GUI thread (reads the file system only).
#pragma once

#include <wx/string.h>

namespace mvx {

// The folder with one "/" at its end (none added when it has one).
wxString SnapshotFolder(const wxString& folder);

// folder + base + "-Snap" + n + ".bmp" for the first n from 0 that names no
// existing regular file; `folder` ends with "/".
wxString SnapshotName(const wxString& folder, const wxString& base);

} // namespace mvx
