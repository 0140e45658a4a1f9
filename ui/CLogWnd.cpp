/*
 * Shows log text gathered in a shared LogBuffer in a read-only multiline box that fills the
 * dialog. AddLog and Clear only touch the buffer. The box changes only when ShowLog runs while the
 * dialog is visible and the buffer reports a change.
 */
#include "ui/CLogWnd.h"

#include "app/QVOLanguage.h"

#include <wx/settings.h>
#include <wx/textctrl.h>

namespace {
constexpr int kTextId = 1030;
constexpr unsigned kTitleText = 755;
} // namespace

wxBEGIN_EVENT_TABLE(CLogWnd, wxDialog)
    EVT_SIZE(CLogWnd::OnSize)
wxEND_EVENT_TABLE()

CLogWnd::CLogWnd(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxT("Log Window"), wxPoint(0, 0), wxSize(500, 500),
               wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxMINIMIZE_BOX),
      m_buffer(std::make_shared<mvx::LogBuffer>())
{
    // Text 755 of the current language becomes the title; an empty string keeps "Log Window".
    const wxString title = g_language.GetString(kTitleText);
    if (!title.empty())
        SetTitle(title);
    m_pText = new wxTextCtrl(this, kTextId, wxEmptyString, wxPoint(0, 0), wxSize(0, 0),
                             wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL);
    PlaceControls();
    const wxSize size = GetSize();
    // Centres the dialog using the screen metrics and the dialog's current size.
    Move((wxSystemSettings::GetMetric(wxSYS_SCREEN_X) - size.x) / 2,
         (wxSystemSettings::GetMetric(wxSYS_SCREEN_Y) - size.y) / 2);
}

CLogWnd::~CLogWnd() = default;

void CLogWnd::AddLog(const wxString& text)
{
    m_buffer->Append(text);
}

void CLogWnd::Clear()
{
    m_buffer->Clear();
}

void CLogWnd::ShowLog()
{
    if (!IsShown())
        return;
    wxString text;
    if (!m_buffer->TakeIfChanged(&text))
        return;
    m_pText->SetValue(text);
    m_pText->ShowPosition(m_pText->GetLastPosition());  // the newest lines
}

void CLogWnd::PlaceControls()
{
    // A size event can arrive before the constructor has created the box; it then does nothing.
    if (m_pText)
        m_pText->SetSize(GetClientSize());
}

void CLogWnd::OnSize(wxSizeEvent& event)
{
    event.Skip();
    PlaceControls();
}
