#include "frame/SkinChoice.h"

#include "app/CAppPref.h"
#include "ui/CSkinInfo.h"


namespace {

const wxString kKey = wxT("last_skin");
const wxString kChooserSection = wxT("SETTINGS");
const wxString kPreferencesSection = wxT("Preferences");

bool IsSkin(const wxString& folder)
{
    return !folder.empty() && CSkinInfo().Load(folder);
}

} // namespace

namespace mvx {

wxString StoredSkinFolder()
{
    const wxString chosen = g_pref.GetString(kKey, kChooserSection, wxEmptyString);
    return chosen.empty() ? g_pref.GetString(kKey, kPreferencesSection, wxEmptyString) : chosen;
}

void StoreSkinFolder(const wxString& folder)
{
    g_pref.PutString(kKey, folder, kChooserSection);
}

wxString ResolveSkinFolder(const wxString& stored, const wxString& library)
{
    if (IsSkin(stored))
        return stored;
    if (!stored.empty()) {
        wxString trimmed = stored;
        while (trimmed.length() > 1 && trimmed.EndsWith(wxT("/")))
            trimmed.RemoveLast();
        const wxString moved = library + wxT("/") + trimmed.AfterLast(wxT('/'));
        if (IsSkin(moved))
            return moved;
    }
    return library + wxT("/default");
}

} // namespace mvx
