/*
 * Checks user-entered values: process counts are parsed and clamped, output names are screened for
 * path and control characters, and folders are tested for write access.
 */
#include "frame/InputRules.h"

#include "app/CAppPref.h"

#include <wx/filename.h>

#include <algorithm>
#include <unistd.h>

namespace mvx {

int ClampProcessCount(const wxString& text, int lastGood)
{
    wxString trimmed(text);
    trimmed.Trim(true).Trim(false);
    long value = 0;
    // Text such as " 12 " is trimmed and clamped to 10; "0x5" fails in base 10 and falls back to
    // lastGood.
    if (!trimmed.ToLong(&value, 10))
        value = lastGood;
    return static_cast<int>(std::clamp<long>(value, kMinProcessCount, kMaxProcessCount));
}

int StoredProcessCount()
{
    constexpr int kDefaultCount = 2;
    return ClampProcessCount(g_pref.GetString(wxT("ProgressNum"), wxT("Preferences"), wxEmptyString),
                             kDefaultCount);
}

bool IsValidOutputName(const wxString& name)
{
    if (name.empty() || name.Contains(wxT("/")) || name.Contains(wxT("..")) || name.Contains(wxT("\"")))
        return false;
    return std::none_of(name.begin(), name.end(), [](wxUniChar c) {
        const wxUint32 u = c.GetValue();
        // Rejects C0 controls below 0x20 and DEL plus the C1 range 0x7F-0x9F.
        return u < 0x20 || (u >= 0x7F && u < 0xA0);
    });
}

bool IsWritableFolder(const wxString& path)
{
    // Adding entries to a folder needs search (X) as well as write permission.
    return !path.empty() && wxFileName::DirExists(path) && ::access(path.fn_str(), W_OK | X_OK) == 0;
}

} // namespace mvx
