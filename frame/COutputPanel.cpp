#include "frame/COutputPanel.h"

#include "app/CAppPref.h"
#include "app/QVOLanguage.h"
#include "frame/CConvertStarter.h"
#include "frame/CMainFrame.h"
#include "frame/CMediaListWnd.h"
#include "frame/Choosers.h"
#include "frame/InputRules.h"
#include "ui/CSkinMgr.h"
#include "ui/NineSlice.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(COutputPanel, CSkinPanel)
    EVT_BUTTON(ID_OUTPUT_BROWSE, COutputPanel::OnBrowse)
    EVT_UPDATE_UI(ID_OUTPUT_BROWSE, COutputPanel::OnUpdateBrowse)
    EVT_BUTTON(ID_OUTPUT_OPEN, COutputPanel::OnOpen)
    EVT_SIZE(CSkinPanel::OnSize)
wxEND_EVENT_TABLE()

COutputPanel::COutputPanel(wxWindow* parent) : CSkinPanel(parent, wxID_ANY)
{
    const wxString section = GetIniSection();
    m_left = m_skinInfo.GetInt(wxT("LeftMargin"), -1, section);
    m_top = m_skinInfo.GetInt(wxT("TopMargin"), -1, section);
    m_hspacing = m_skinInfo.GetInt(wxT("HSpacing"), -1, section);
    m_vspacing = m_skinInfo.GetInt(wxT("VSpacing"), -1, section);
    m_right = m_skinInfo.GetInt(wxT("RightMargin"), -1, section);
    CreateChildren();
    PlaceChildren();
    g_skinMgr.AddItem(this);
}

COutputPanel::~COutputPanel()
{
    SaveOutputDir();
}

void COutputPanel::CreateChildren()
{
    m_caption = new wxStaticText(this, ID_OUTPUT_CAPTION, wxT("Destination:"));
    m_path = new wxTextCtrl(this, ID_OUTPUT_PATH, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    m_browse = new wxButton(this, ID_OUTPUT_BROWSE, g_language.GetDialogString(1021), wxDefaultPosition,
                            wxSize(120, -1));
    m_open = new wxButton(this, ID_OUTPUT_OPEN, g_language.GetDialogString(1023), wxDefaultPosition,
                          wxSize(80, -1));
    m_status = new wxTextCtrl(this, ID_OUTPUT_STATUS, wxT("Ready"));
    m_status->Hide();
    m_caption->Hide();

    const wxString folder = mvx::CConvertStarter::OutputFolder();
    if (!wxFileName::DirExists(folder) && !wxFileName::Mkdir(folder, 0775, wxPATH_MKDIR_FULL))
        wxMessageBox(folder + wxT("create failed."), wxMessageBoxCaptionStr, wxOK | wxCENTRE);
    m_path->ChangeValue(folder);
}

void COutputPanel::PlaceChildren()
{
    if (!m_path)
        return;
    const int width = GetClientSize().GetWidth();
    m_caption->Move(m_left, m_top);
    m_caption->Hide();
    const int captionWidth = m_caption->GetBestSize().GetWidth();

    const int x0 = 2 * m_left + captionWidth - 2;
    const int y = m_top + 4;
    const int boxWidth = std::max(
        width - x0 - m_browse->GetSize().GetWidth() - m_open->GetSize().GetWidth() - m_hspacing - m_right, 1);
    // GTK's text boxes need more than 18 pixels to stay readable.
    const int boxHeight = std::max(18, m_path->GetBestSize().GetHeight());
    m_path->SetSize(x0, y, boxWidth, boxHeight);
    m_browse->Move(x0 + boxWidth + m_hspacing, y);
    m_open->Move(m_browse->GetPosition().x + m_browse->GetSize().GetWidth() + m_hspacing, y);
    Refresh();
}

void COutputPanel::RefreshLanguage()
{
    m_open->SetLabel(g_language.GetDialogString(1023));
    m_browse->SetLabel(g_language.GetDialogString(1021));
    m_caption->SetLabel(g_language.GetDialogString(1033));
    m_status->SetValue(g_language.GetDialogString(1031));
    Refresh();
}

void COutputPanel::DrawBackGround(wxDC* dc)
{
    if (GetBgMode() != 0)
        return;
    const wxBitmap* picture = GetSkinBitmap();
    if (!picture || !picture->IsOk())
        return;
    mvx::PaintNineSliceStrip(*dc, *picture, GetClientSize(), m_corner);
    dc->DrawText(g_language.GetDialogString(ID_OUTPUT_CAPTION), m_left, m_top + 5);
}

wxString COutputPanel::GetOutputDir() const
{
    return m_path->GetValue();
}

void COutputPanel::SaveOutputDir()
{
    g_pref.PutString(wxT("OutputDir"), m_path->GetValue(), wxT("Preferences"));
}

void COutputPanel::OnBrowse(wxCommandEvent&)
{
    const wxString folder = m_path->GetValue();
    if (!wxFileName::DirExists(folder))
        wxFileName::Mkdir(folder, 0775, wxPATH_MKDIR_FULL);
    wxString chosen;
    if (!mvx::ChooseFolder(this, folder, chosen))
        return;
    if (!mvx::IsWritableFolder(chosen)) {
        wxMessageBox(g_language.GetString(912), wxMessageBoxCaptionStr, wxOK | wxCENTRE, this);
        return;
    }
    m_path->ChangeValue(chosen);
    SaveOutputDir();
}

void COutputPanel::OnUpdateBrowse(wxUpdateUIEvent& event)
{
    auto* frame = dynamic_cast<CMainFrame*>(GetParent());
    CMediaListWnd* queue = frame ? frame->GetQueuePanel() : nullptr;
    event.Enable(!(queue && queue->IsEncoding(true)));
}

void COutputPanel::OnOpen(wxCommandEvent&)
{
    SaveOutputDir();
    const wxString folder = m_path->GetValue();
    if (wxFileName::Exists(folder))
        wxLaunchDefaultApplication(folder);
}
