/*
 * Reads and writes the stored skin folder in the application preferences. A skin folder is checked
 * by loading it and comparing its main window size against 640 by 480.
 */
#include "frame/SkinChoice.h"

#include "app/CAppPref.h"
#include "ui/CSkinInfo.h"


namespace {

const wxString kKey = wxT("last_skin");
const wxString kChooserSection = wxT("SETTINGS");
const wxString kPreferencesSection = wxT("Preferences");

bool IsUsableSkin(const wxString& folder)
{
    CSkinInfo skin;
    // A skin counts only when its folder is set, it loads, and its main size meets the minimum.
    return !folder.empty() && skin.Load(folder) && mvx::CanLayOutWindow(skin);
}

} // namespace

namespace mvx {

wxSize MinimumWindowSize()
{
    return wxSize(640, 480);
}

bool CanLayOutWindow(const CSkinInfo& skin)
{
    const wxSize least = MinimumWindowSize();
    return skin.GetInt(wxT("Width"), 0, wxT("Main")) >= least.GetWidth() &&
           skin.GetInt(wxT("Height"), 0, wxT("Main")) >= least.GetHeight();
}

wxString StoredSkinFolder()
{
    const wxString chosen = g_pref.GetString(kKey, kChooserSection, wxEmptyString);
    // The chooser's SETTINGS entry wins; Preferences is read only when that entry is empty.
    return chosen.empty() ? g_pref.GetString(kKey, kPreferencesSection, wxEmptyString) : chosen;
}

void StoreSkinFolder(const wxString& folder)
{
    g_pref.PutString(kKey, folder, kChooserSection);
}

wxString ResolveSkinFolder(const wxString& stored, const wxString& library)
{
    if (IsUsableSkin(stored))
        return stored;
    if (!stored.empty()) {
        wxString trimmed = stored;
        // Trailing slashes are stripped so AfterLast yields the folder name: "/old/skins/dark/"
        // makes it look for `library`/dark.
        while (trimmed.length() > 1 && trimmed.EndsWith(wxT("/")))
            trimmed.RemoveLast();
        const wxString moved = library + wxT("/") + trimmed.AfterLast(wxT('/'));
        if (IsUsableSkin(moved))
            return moved;
    }
    // The default folder is returned without being checked.
    return library + wxT("/default");
}

} // namespace mvx
