/*
 * Stores a settled address for the link when the label is built, then on each left click passes
 * the target to mvx::OpenAddress with the label's top-level window. Entering and leaving switch
 * the pointer between hand and arrow. SettleAddress and HasScheme are static, so the address is
 * fixed before the label draws.
 */
#include "ui/CStaticLink.h"

#include "ui/LaunchBrowser.h"

#include <wx/cursor.h>
#include <wx/settings.h>

wxBEGIN_EVENT_TABLE(CStaticLink, wxGenericStaticText)
    EVT_LEFT_DOWN(CStaticLink::OnLeftDown)
    EVT_ENTER_WINDOW(CStaticLink::OnEnter)
    EVT_LEAVE_WINDOW(CStaticLink::OnLeave)
wxEND_EVENT_TABLE()

CStaticLink::CStaticLink(wxWindow* parent, int id, const wxString& label, const wxString& address, bool mail,
                         const wxPoint& pos)
    : wxGenericStaticText(parent, id, label, pos), m_address(SettleAddress(label, address, mail)), m_mail(mail)
{
    // Takes the default GUI font and underlines it; SetInitialSize then sizes the label for that
    // font.
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetUnderlined(true);
    SetFont(font);
    SetInitialSize();
}

bool CStaticLink::HasScheme(const wxString& address)
{
    // scheme = letter *( letter / digit / "+" / "-" / "." ) ":"
    if (address.empty() || !wxIsalpha(address[0]))
        return false;
    for (size_t i = 1; i < address.length(); ++i) {
        const wxUniChar c = address[i];
        if (c == wxT(':'))
            return i + 1 >= address.length() || !wxIsdigit(address[i + 1]);
        if (!wxIsalnum(c) && c != wxT('+') && c != wxT('-') && c != wxT('.'))
            return false;
    }
    // Text with no colon, such as "example.org", has no scheme.
    return false;
}

wxString CStaticLink::SettleAddress(const wxString& label, const wxString& address, bool mail)
{
    wxString settled = address.empty() ? label : address;
    if (!mail && !settled.empty() && !HasScheme(settled))
        settled = wxT("http://") + settled;
    return settled;
}

wxString CStaticLink::GetTarget() const
{
    if (m_mail && !HasScheme(m_address))
        return wxT("mailto:") + m_address;
    return m_address;
}

void CStaticLink::OnLeftDown(wxMouseEvent&)
{
    mvx::OpenAddress(GetTarget(), wxGetTopLevelParent(this));
}

void CStaticLink::OnEnter(wxMouseEvent&)
{
    SetCursor(wxCursor(wxCURSOR_HAND));
}

void CStaticLink::OnLeave(wxMouseEvent&)
{
    SetCursor(wxCursor(wxCURSOR_ARROW));
}
