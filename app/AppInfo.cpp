/*
 * Builds the product record at start-up. GetProductInfo parses the bundle's Info.plist and copies
 * the strings of each product entry marked selected. When it fails, InitAppInfo falls back to
 * config.ini's LinkParams section, then stores a copy in g_pref. GetDisplayName reads
 * BundleDisplayName from the same plist, but only on a Japanese system.
 */
#include "app/AppInfo.h"

#include "app/CAppPref.h"
#include "app/PropertyList.h"

#include <wx/intl.h>

#include <cstdio>

_AppInfo appinfo;

namespace {

wxString InfoPlistPath()
{
    // Info.plist sits beside Resources in the bundle's Contents folder.
    return g_pref.GetAppBuddleDir() + wxT("/../Info.plist");
}

// The names are looked up among the language files' names, so each one
// must be part of the name of the file that holds the language.
wxString LanguageFromCode(const wxString& code)
{
    // Only the first two letters count, so "ja_JP" gives Japanese; an empty or unknown code falls
    // to English.
    const wxString two = code.Left(2);
    if (two == wxT("zh"))
        return wxT("Chinese");
    if (two == wxT("jp") || two == wxT("ja"))
        return wxT("Japanese");
    if (two == wxT("fr"))
        return wxT("French");
    if (two == wxT("de"))
        return wxT("Deutsch");
    return wxT("English");
}

} // namespace

bool GetProductInfo(_AppInfo& record)
{
    CPropertyList plist;
    if (!plist.Load(InfoPlistPath()))
        return false;
    const CPlistDict root = plist.Root();

    wxString code;
    // A plist without UserLanguage leaves user_language as it was.
    if (root.GetAscii(wxT("UserLanguage"), code))
        record.user_language = LanguageFromCode(code);

    if (!root.Has(wxT("ProductInfo")))
        return false;

    // Each entry whose CurrentUsedPackage is "selected" is read in turn, so a later selected entry
    // is read over an earlier one.
    bool selected = false;
    for (const CPlistDict& entry : root.GetDictArray(wxT("ProductInfo"))) {
        wxString used;
        if (!entry.GetAscii(wxT("CurrentUsedPackage"), used) || used != wxT("selected"))
            continue;
        selected = true;
        entry.GetAscii(wxT("CompanyUrl"), record.company_url);
        entry.GetAscii(wxT("Copyright"), record.rights_notice);
        // The missing-key messages go to stdout only; reading goes on, and the flush below makes
        // them appear at once.
        if (!entry.Has(wxT("FeedBack")))
            printf("\ntheInfo.feedback lose");
        entry.GetAscii(wxT("FeedBack"), record.feedback);
        if (!entry.Has(wxT("LongCompanyName")))
            printf("\ntheInfo.company_name lose");
        entry.GetAscii(wxT("LongCompanyName"), record.company_name);
        if (!entry.Has(wxT("ProductVersion")))
            printf("\ntheInfo.product_version  lose");
        entry.GetAscii(wxT("ProductVersion"), record.product_version);
    }
    fflush(stdout);
    // False when no entry is selected, even though user_language may already have been set from
    // UserLanguage.
    return selected;
}

void InitAppInfo()
{
    // The fallback leaves user_language untouched; keys that are missing or empty in config.ini
    // give empty strings.
    if (!GetProductInfo(appinfo)) {
        const wxString section = wxT("LinkParams");
        appinfo.company_name = g_pref.GetString(wxT("CompanyLongName"), section, wxEmptyString);
        appinfo.company_url = g_pref.GetString(wxT("CompanyUrl"), section, wxEmptyString);
        appinfo.feedback = g_pref.GetString(wxT("FeedBack"), section, wxEmptyString);
        appinfo.rights_notice = g_pref.GetString(wxT("CopyRight"), section, wxEmptyString);
        appinfo.product_version = g_pref.GetString(wxT("ProductVersion"), section, wxEmptyString);
    }
    // SetAppInfo stores a copy, so changes made to appinfo afterwards do not reach the store.
    g_pref.SetAppInfo(appinfo);
}

bool IsJapanese(int language)
{
    // By id: the library names the regional form "Japanese (Japan)".
    return language == wxLANGUAGE_JAPANESE || language == wxLANGUAGE_JAPANESE_JAPAN;
}

wxString GetDisplayName()
{
    if (!IsJapanese(wxLocale::GetSystemLanguage()))
        return g_pref.GetAppName();
    CPropertyList plist;
    wxString name;
    if (!plist.Load(InfoPlistPath()))
        return name;
    const wxXmlNode* value = plist.Root().Find(wxT("BundleDisplayName"));
    if (value && value->GetName() == wxT("string")) {
        name = value->GetNodeContent();
        // A name longer than 1023 bytes in UTF-8 gives an empty title, as do a missing or
        // non-string value and an unreadable plist.
        if (name.utf8_str().length() > 1023)
            name.clear();
    }
    return name;
}
