#include "frame/CInfoDlg.h"

#include <wx/textctrl.h>

#include <algorithm>

CInfoDlg::CInfoDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxT("File Info"), wxDefaultPosition, wxSize(500, 500),
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX)
{
    SetSize(400, 300);
    m_text = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxPoint(0, 0), wxSize(0, 0),
                            wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL);
    PlaceChildren();
    // The field keeps the size PlaceChildren gave it: the dialog's default
    // layout would stretch its only child over the whole client area.
    Bind(wxEVT_SIZE, [](wxSizeEvent&) {});
    CentreOnScreen();
}

void CInfoDlg::ClearText()
{
    m_buffer.clear();
    m_text->ChangeValue(wxEmptyString);
}

void CInfoDlg::AppendText(const wxString& text)
{
    // Long pieces (deep paths) are kept whole: dropping them would lose the
    // very line the user looks for.
    if (text.empty())
        return;
    m_buffer << wxT("    ") << text;
}

void CInfoDlg::ShowText()
{
    m_text->ChangeValue(m_buffer);
}

void CInfoDlg::PlaceChildren()
{
    const wxSize client = GetClientSize();
    m_text->SetSize(std::max(client.GetWidth() - 16, 1), std::max(client.GetHeight() - 16, 1));
}
