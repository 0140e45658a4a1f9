// Making the output folder, and telling the user plainly when that fails.
// Nothing here goes through the GUI library's logging, which would show a
// box of its own beside ours.
//
// Threads: GUI thread only (the reasons come from strerror).
#pragma once

#include <wx/string.h>

namespace mvx {

// Makes `folder` with its missing parents (permissions 0775). True when it
// exists as a folder afterwards; otherwise false with the system's reason.
bool MakeFolder(const wxString& folder, wxString* reason = nullptr);

// The one message shown when the output folder cannot be made.
wxString FolderFailedMessage(const wxString& folder, const wxString& reason);

// The nearest folder at or above `path` that exists ("/" at worst).
wxString NearestExistingFolder(const wxString& path);

} // namespace mvx
