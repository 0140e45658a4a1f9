/*
 * Reads and writes preferences.ini as UTF-8 lines, taking the path to read or write from the
 * settings-file helpers on each call.
 */
#include "app/ProfileWhitelist.h"

#include "app/CAppPref.h"
#include "app/WholeFile.h"
#include "app/SettingsFiles.h"

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/textfile.h>

namespace mvx {

wxString ProfileWhitelistPath()
{
    return g_pref.GetAppBuddleDir() + wxT("/preferences.ini");
}

bool ReadProfileWhitelist(wxArrayString& lines)
{
    // Like config.ini: a per-user copy stands in for a bundle the user
    // cannot write.
    const wxString path = SettingsFileToRead(ProfileWhitelistPath(), g_pref.GetAppName());
    if (!wxFileExists(path))
        return false;
    wxLogNull quiet;  // an unreadable file reads as no file
    wxTextFile file(path);
    if (!file.Open(wxConvUTF8))
        return false;
    // lines is cleared only once the file has opened, so a failure leaves it as it was.
    lines.clear();
    for (size_t i = 0; i < file.GetLineCount(); ++i)
        lines.Add(file.GetLine(i));
    return true;
}

bool WriteProfileWhitelist(const wxArrayString& lines)
{
    std::string text;
    for (const wxString& line : lines) {
        const wxScopedCharBuffer utf8 = line.utf8_str();
        text.append(utf8.data(), utf8.length());
        // Every line, the last one included, ends with '\n'; an empty list writes an empty file.
        text += '\n';
    }
    return ReplaceFile(SettingsFileToWrite(ProfileWhitelistPath(), g_pref.GetAppName()), text);
}

wxString ProfileFileName(const wxString& path)
{
    // E.g. "/x/y/a.prf" gives "a.prf"; a path without '/' comes back whole.
    return path.AfterLast(wxT('/'));
}

} // namespace mvx
