// Which skin the main window comes up in: the one last chosen in the skin
// chooser when that skin is still there, else the bundle's default skin.
//
// Threads: GUI thread only.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

class CSkinInfo;

namespace mvx {

// The smallest main window whose panels can still be laid out and used.
wxSize MinimumWindowSize();
// Whether a skin can lay out the main window: its "Width" and "Height" of
// section "Main" are at least the minimum size. A skin without them would
// leave the window only a menu bar.
bool CanLayOutWindow(const CSkinInfo& skin);

// The stored choice, as written by the skin chooser ("last_skin" of
// "SETTINGS"), else the one of "Preferences"; "" when neither is set.
wxString StoredSkinFolder();
// Stores the chooser's choice.
void StoreSkinFolder(const wxString& folder);

// The folder to load for a stored choice: the stored folder when it is a
// skin that can lay out the window; else such a skin of the same folder name
// in `library` (the bundle was moved); else `library`/default.
wxString ResolveSkinFolder(const wxString& stored, const wxString& library);

} // namespace mvx
