#include "player/CTrimDlg.h"

#include "app/QVOLanguage.h"
#include "frame/CMainFrame.h"
#include "player/CPlayerWnd.h"
#include "player/CTrimPanel.h"
#include "ui/CSkinMgr.h"

#include <wx/button.h>
#include <wx/display.h>

#include <algorithm>

namespace {
const wxSize kPanelSize(400, 330);
const wxSize kDialogSize(430, 430);
wxString Str(unsigned id) { return g_language.GetString(id); }
} // namespace

wxBEGIN_EVENT_TABLE(CTrimDlg, wxDialog)
    EVT_BUTTON(wxID_OK, CTrimDlg::OnBnClickedOK)
    EVT_BUTTON(ID_TRIM_RESET, CTrimDlg::OnBnClickedReset)
    EVT_UPDATE_UI(wxID_OK, CTrimDlg::OnUpdateOK)
wxEND_EVENT_TABLE()

CTrimDlg::CTrimDlg(long start, long duration, MediaItemData* item, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(500, 500)),
      m_start(start), m_duration(duration)
{
    SetTitle(Str(721));
    m_panel = new CTrimPanel(item, this, ID_TRIM_PANEL);
    m_panel->SetTrimTimes(start, duration);
    m_reset = new wxButton(this, ID_TRIM_RESET, Str(726));
    m_ok = new wxButton(this, wxID_OK, Str(727));
    m_cancel = new wxButton(this, wxID_CANCEL, Str(728));
    m_panel->LoadSkin(g_skinMgr.GetCurrentSkinPath());
    // Wider than its usual size when the buttons' labels need it.
    m_panel->SetSize(std::max(kPanelSize.GetWidth(), m_panel->NeededWidth()), kPanelSize.GetHeight());
    const wxRect screen = wxDisplay(0u).GetGeometry();
    Move((screen.GetWidth() - 600) / 2, (screen.GetHeight() - 480) / 2);

    // One player per process: the main window's preview ends first.
    if (auto* frame = dynamic_cast<CMainFrame*>(wxGetTopLevelParent(parent))) {
        if (CPlayerWnd* preview = frame->GetPlayerWnd())
            preview->StopPreview();
    }
    PlaceChildren();
}

CTrimDlg::~CTrimDlg()
{
    m_panel->StopPreview();
}

void CTrimDlg::PlaceChildren()
{
    const wxSize panel = m_panel->GetSize();
    m_panel->Move(15, 10);
    const int y = panel.GetHeight() + 30;
    m_reset->Move(15, y);
    const int okX = 15 + panel.GetWidth() - m_ok->GetSize().GetWidth();
    m_ok->Move(okX, y);
    m_cancel->Move(okX - 5 - m_cancel->GetSize().GetWidth(), y);
    SetSize(kDialogSize);
    // GTK's buttons are taller than the fixed size allows for: the client
    // area grows until the button row and the margin under it fit.
    const int tallest = std::max({m_reset->GetSize().GetHeight(), m_ok->GetSize().GetHeight(),
                                  m_cancel->GetSize().GetHeight()});
    const wxSize client = GetClientSize();
    SetClientSize(std::max(client.GetWidth(), 15 + panel.GetWidth() + 15),
                  std::max(client.GetHeight(), y + tallest + 15));
}

void CTrimDlg::OnBnClickedOK(wxCommandEvent&)
{
    if (!m_panel->KeepsSomething())
        return;
    m_panel->GetTrimTimes(m_start, m_duration);
    m_trimmed = m_panel->CutsSomething();
    EndModal(wxID_OK);
}

void CTrimDlg::OnUpdateOK(wxUpdateUIEvent& event)
{
    event.Enable(m_panel->KeepsSomething());
}

void CTrimDlg::OnBnClickedReset(wxCommandEvent&)
{
    m_panel->SetTrimTimes(0, 0);
}

void CTrimDlg::EndModal(int code)
{
    m_panel->StopPreview();
    if (IsModal()) {
        wxDialog::EndModal(code);
        return;
    }
    // Shown without a modal loop: ends the same way, without one to leave.
    SetReturnCode(code);
    Hide();
}
