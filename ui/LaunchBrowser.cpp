#include "ui/LaunchBrowser.h"

#include "app/QVOLanguage.h"
#include "ui/MessageBox.h"

#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace {

// The message shown when an address could not be opened ("%s" is the address).
constexpr unsigned kCannotOpenText = 0x3A0;

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

} // namespace

bool LaunchBrowser(const wxString& url)
{
    if (url.empty()) {
        wxLogDebug(wxT("LaunchBrowser: no address to open"));
        return false;
    }
    bool opened = false;
    {
        // The library reports its failure in a box of its own; ours says it
        // in the user's language instead.
        wxLogNull quiet;
        opened = wxLaunchDefaultBrowser(url);
    }
    if (!opened)
        wxLogDebug(wxT("LaunchBrowser: nothing could open %s"), url);
    return opened;
}

namespace mvx {

wxString FileUrl(const wxString& path)
{
    static const char hex[] = "0123456789ABCDEF";
    wxString url = wxT("file://");
    const wxScopedCharBuffer bytes = path.utf8_str();
    for (size_t i = 0; i < bytes.length(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes.data()[i]);
        if (IsUnreserved(c) || c == '/') {
            url += wxUniChar(c);
        } else {
            url += wxT('%');
            url += wxUniChar(hex[c >> 4]);
            url += wxUniChar(hex[c & 0xF]);
        }
    }
    return url;
}

bool OpenAddress(const wxString& url, wxWindow* parent)
{
    if (LaunchBrowser(url))
        return true;
    wxString text = g_language.GetString(kCannotOpenText);
    text.Replace(wxT("%s"), url);
    mvx::MessageBox(text, wxMessageBoxCaptionStr, wxOK | wxICON_ERROR, parent);
    return false;
}

} // namespace mvx
