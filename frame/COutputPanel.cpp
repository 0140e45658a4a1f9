#include "frame/COutputPanel.h"

#include "app/CAppPref.h"
#include "app/QVOLanguage.h"
#include "frame/CConvertStarter.h"
#include "frame/CMainFrame.h"
#include "frame/CMediaListWnd.h"
#include "frame/Choosers.h"
#include "frame/InputRules.h"
#include "frame/OutputFolder.h"
#include "ui/CSkinMgr.h"
#include "ui/Contrast.h"
#include "ui/NineSlice.h"
#include "ui/MessageBox.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

// The tip of a path box whose folder does not exist yet.
constexpr unsigned kMissingFolderText = 0x7F0;
// The colour a missing folder's path is shown in, made readable on the box.
const wxColour kMissingColour(190, 0, 0);

} // namespace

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
    // Labels wider than the buttons' own widths widen them.
    for (wxButton* button : {m_browse, m_open})
        button->SetSize(std::max(button->GetSize().GetWidth(), button->GetBestSize().GetWidth()), -1);

    // A missing folder is not made here: it may live on a drive that is not
    // mounted. It is shown as missing and made when a conversion starts.
    m_path->ChangeValue(mvx::CConvertStarter::OutputFolder());
    ShowFolderState(true);
}

int COutputPanel::ControlHeight() const
{
    int height = 18;
    for (const wxWindow* control : {static_cast<const wxWindow*>(m_path), static_cast<const wxWindow*>(m_browse),
                                    static_cast<const wxWindow*>(m_open)})
        height = std::max(height, control->GetBestSize().GetHeight());
    return height;
}

int COutputPanel::GetNeededHeight(int skinHeight) const
{
    return std::max(skinHeight, ControlHeight() + 2 * std::max(m_top, 2));
}

void COutputPanel::PlaceChildren()
{
    if (!m_path)
        return;
    const wxSize client = GetClientSize();
    m_caption->Move(m_left, m_top);
    m_caption->Hide();
    const int captionWidth = m_caption->GetBestSize().GetWidth();

    // The box and the buttons share one height, the tallest the toolkit
    // asks for, and sit in the middle of the strip.
    const int height = ControlHeight();
    const int y = std::max(0, (client.GetHeight() - height) / 2);
    const int x0 = 2 * m_left + captionWidth - 2;
    const int boxWidth = std::max(
        client.GetWidth() - x0 - m_browse->GetSize().GetWidth() - m_open->GetSize().GetWidth() - m_hspacing - m_right,
        1);
    m_path->SetSize(x0, y, boxWidth, height);
    m_browse->SetSize(x0 + boxWidth + m_hspacing, y, m_browse->GetSize().GetWidth(), height);
    m_open->SetSize(m_browse->GetPosition().x + m_browse->GetSize().GetWidth() + m_hspacing, y,
                    m_open->GetSize().GetWidth(), height);
    Refresh();
}

void COutputPanel::RefreshLanguage()
{
    m_open->SetLabel(g_language.GetDialogString(1023));
    m_browse->SetLabel(g_language.GetDialogString(1021));
    m_open->SetSize(std::max(80, m_open->GetBestSize().GetWidth()), -1);
    m_browse->SetSize(std::max(120, m_browse->GetBestSize().GetWidth()), -1);
    m_caption->SetLabel(g_language.GetDialogString(1033));
    m_status->SetValue(g_language.GetDialogString(1031));
    ShowFolderState(true);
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
    // In the path box's font and centred on it, the caption shares the
    // baseline of the path.
    const wxString caption = g_language.GetDialogString(ID_OUTPUT_CAPTION);
    dc->SetFont(m_path->GetFont());
    const int textHeight = dc->GetTextExtent(caption).GetHeight();
    const wxRect box = m_path->GetRect();
    dc->DrawText(caption, m_left, box.y + (box.height - textHeight) / 2);
}

wxString COutputPanel::GetOutputDir() const
{
    return m_path->GetValue();
}

void COutputPanel::SaveOutputDir()
{
    g_pref.PutString(wxT("OutputDir"), m_path->GetValue(), wxT("Preferences"));
}

bool COutputPanel::MakeOutputFolder()
{
    const wxString folder = m_path->GetValue();
    wxString reason;
    const bool made = mvx::MakeFolder(folder, &reason);
    ShowFolderState();
    if (!made) {
        mvx::MessageBox(mvx::FolderFailedMessage(folder, reason), wxMessageBoxCaptionStr, wxOK | wxCENTRE, this);
        return false;
    }
    // Said once here, not after every item has failed on it.
    if (!mvx::IsWritableFolder(folder)) {
        mvx::MessageBox(folder + wxT("\n\n") + g_language.GetString(912), wxMessageBoxCaptionStr,
                        wxOK | wxCENTRE | wxICON_WARNING, this);
        return false;
    }
    return true;
}

void COutputPanel::ShowFolderState(bool force)
{
    const bool missing = !wxFileName::DirExists(m_path->GetValue());
    if (missing == m_missing && !force)
        return;
    m_missing = missing;
    if (missing) {
        m_path->SetForegroundColour(
            mvx::Contrasting(kMissingColour, m_path->GetBackgroundColour(), mvx::kReadableContrast));
        m_path->SetToolTip(g_language.GetString(kMissingFolderText));
    } else {
        m_path->SetForegroundColour(wxNullColour);
        m_path->UnsetToolTip();
    }
    m_path->Refresh();
}

void COutputPanel::OnBrowse(wxCommandEvent&)
{
    // The chooser starts at the folder, or at what exists of its path: a
    // missing folder is not made just to browse from it.
    wxString chosen;
    if (!mvx::ChooseFolder(this, mvx::NearestExistingFolder(m_path->GetValue()), chosen))
        return;
    if (!mvx::IsWritableFolder(chosen)) {
        mvx::MessageBox(g_language.GetString(912), wxMessageBoxCaptionStr, wxOK | wxCENTRE, this);
        return;
    }
    m_path->ChangeValue(chosen);
    SaveOutputDir();
    ShowFolderState();
}

void COutputPanel::OnUpdateBrowse(wxUpdateUIEvent& event)
{
    auto* frame = dynamic_cast<CMainFrame*>(GetParent());
    CMediaListWnd* queue = frame ? frame->GetQueuePanel() : nullptr;
    event.Enable(!(queue && queue->IsEncoding(true)));
    // A drive mounted or a folder made meanwhile shows at once.
    ShowFolderState();
}

void COutputPanel::OnOpen(wxCommandEvent&)
{
    SaveOutputDir();
    const wxString folder = m_path->GetValue();
    if (wxFileName::Exists(folder))
        wxLaunchDefaultApplication(folder);
}
