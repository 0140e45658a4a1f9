// A text label that acts as a link: underlined, a hand pointer over it, and
// every left click opens its address in the default browser, or a new
// message to it for a mail link. It is a generic (self-drawn) label because
// GTK's native label has no window of its own and gets no mouse events.
//
// Threads: GUI thread only.
#pragma once

#include <wx/stattext.h>
#include <wx/generic/stattextg.h>

class CStaticLink : public wxGenericStaticText {
public:
    CStaticLink(wxWindow* parent, int id, const wxString& label, const wxString& address, bool mail,
                const wxPoint& pos = wxDefaultPosition);

    // The address as stored: an empty one becomes the label's text, and a
    // web address without a scheme gets "http://" in front.
    static wxString SettleAddress(const wxString& label, const wxString& address, bool mail);
    // Whether the text begins with a URL scheme ("https:", "mailto:", ...);
    // "host:8080" is a host and port, not a scheme.
    static bool HasScheme(const wxString& address);

    const wxString& GetAddress() const { return m_address; }
    bool IsMail() const { return m_mail; }
    // What a click opens: "mailto:" + address for a mail link whose address
    // has no scheme yet, else the address.
    wxString GetTarget() const;

    void OnLeftDown(wxMouseEvent& event);
    void OnEnter(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);

private:
    wxString m_address;
    bool m_mail = false;

    wxDECLARE_EVENT_TABLE();
};
