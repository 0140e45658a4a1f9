// Which skin the main window comes up in: the one last chosen in the skin
// chooser when that skin is still there, else the bundle's default skin.
//
// Threads: GUI thread only.
#pragma once

#include <wx/string.h>

namespace mvx {

// The stored choice, as written by the skin chooser ("last_skin" of
// "SETTINGS"), else the one of "Preferences"; "" when neither is set.
wxString StoredSkinFolder();
// Stores the chooser's choice.
void StoreSkinFolder(const wxString& folder);

// The folder to load for a stored choice: the stored folder when it is a
// skin; else the skin of the same folder name in `library` (the bundle was
// moved); else `library`/default.
wxString ResolveSkinFolder(const wxString& stored, const wxString& library);

} // namespace mvx
