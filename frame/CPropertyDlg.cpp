/*
 * Builds and runs the preferences dialog, with three skinned tab buttons in a white band at the
 * top and exactly one of three pages shown below it. The constructor creates the pages and tabs,
 * colours the page captions so they read on the skin picture, lays out the general page and then
 * switches to the requested page. ShowPage rebuilds the sizer around whichever page is chosen,
 * grows the dialog when that page needs more room, and swaps the tab pictures. The handlers for
 * the snapshot page and the general page's controls pass each change on at once.
 */
#include "frame/CPropertyDlg.h"

#include "app/CAppPref.h"
#include "app/QVOLanguage.h"
#include "frame/CAdvancePanel.h"
#include "frame/CGeneralPanel.h"
#include "frame/CSnapPanel.h"
#include "frame/Choosers.h"
#include "frame/InputRules.h"
#include "ui/AButton.h"
#include "ui/CSkinInfo.h"
#include "ui/CSkinItem.h"
#include "ui/CSkinMgr.h"
#include "ui/TextOnPicture.h"
#include "ui/MessageBox.h"

#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/dcbuffer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

// Height of the white tab band: the tabs are this tall, and the separator and the caption-colour
// sample start just below it.
const int kBandHeight = 60;
const int kTabLabelAlign = wxALIGN_CENTER_HORIZONTAL | wxALIGN_BOTTOM;
const wxChar* const kTabPictures[3] = {wxT("s_general"), wxT("s_snap"), wxT("s_advance")};
// Language text ids of the three tab captions in tab order; the first is also the dialog's first
// title.
const unsigned kTabTexts[3] = {711, 712, 713};
// Language text id of the warning shown when the chosen folder cannot be written to.
const unsigned kTextFolderRefused = 912;

} // namespace

// Command events from controls inside the pages travel up to the dialog, so the page controls' ids
// are handled here too.
wxBEGIN_EVENT_TABLE(CPropertyDlg, wxDialog)
    EVT_CLOSE(CPropertyDlg::OnClose)
    EVT_PAINT(CPropertyDlg::OnPaint)
    EVT_BUTTON(ID_PREF_TAB_GENERAL, CPropertyDlg::OnGeneral)
    EVT_BUTTON(ID_PREF_TAB_SNAP, CPropertyDlg::OnSnap)
    EVT_BUTTON(ID_PREF_TAB_PROFILES, CPropertyDlg::OnAdvance)
    EVT_BUTTON(ID_PREF_SNAP_BROWSE, CPropertyDlg::OnBrowse)
    EVT_BUTTON(ID_PREF_SNAP_OPEN, CPropertyDlg::OnOpen)
    EVT_RADIOBOX(ID_PREF_OVERWRITE, CPropertyDlg::OnOverwrite)
    EVT_COMBOBOX(ID_PREF_PROCESS_COUNT, CPropertyDlg::OnSetProgressNum)
wxEND_EVENT_TABLE()

CPropertyDlg::CPropertyDlg(wxWindow* parent, int page)
    : wxDialog(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(500, 500),
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxFULL_REPAINT_ON_RESIZE),
      m_requested(page)
{
    // Paint style is needed for wxAutoBufferedPaintDC and keeps the background from being erased
    // before OnPaint draws it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetSize(800, 600);
    // Centred on the first display for an 800 by 600 window.
    const wxRect screen = wxDisplay(0u).GetGeometry();
    Move((screen.GetWidth() - 800) / 2, (screen.GetHeight() - 600) / 2);
    CreateChildren();
    PlaceChildren();
    // The page handlers ignore their event, so an empty one lets the constructor reuse them; the
    // general page is already on show after PlaceChildren.
    wxCommandEvent none;
    if (m_requested == PageSnap)
        OnSnap(none);
    else if (m_requested == PageProfiles)
        OnAdvance(none);
}

void CPropertyDlg::CreateChildren()
{
    SetTitle(g_language.GetString(kTabTexts[0]));
    const wxString skin = g_skinMgr.GetCurrentSkinPath();
    // If loading fails, m_background stays not ok, and both OnPaint and ColourPageTexts fall back
    // to the plain background colour.
    m_background = mvx::LoadPicture(skin + wxT("/preferences-bg.bmp"), wxBITMAP_TYPE_BMP);
    m_general = new CGeneralPanel(this);
    m_snap = new CSnapPanel(this);
    m_profiles = new CAdvancePanel(this);
    // Must run after the three pages exist, because it walks their children.
    ColourPageTexts();
    const int ids[3] = {ID_PREF_TAB_GENERAL, ID_PREF_TAB_SNAP, ID_PREF_TAB_PROFILES};
    for (int i = 0; i < 3; ++i) {
        m_tabs[i] = new AButton(this, ids[i], wxPoint(0, 0), wxSize(80, kBandHeight), false);
        // A long page name (another language) widens its tab.
        m_tabs[i]->SetLabelPadding(6);
    }
    m_separator = new wxStaticLine(this, wxID_ANY, wxPoint(0, kBandHeight), wxSize(800, 1), wxLI_HORIZONTAL);
    for (int i = 0; i < 3; ++i) {
        // The second argument picks the selected picture state, given here to the first tab.
        m_tabs[i]->Load2Button(kTabPictures[i], i == 0);
        m_tabs[i]->SetLabel(g_language.GetString(kTabTexts[i]), kTabLabelAlign);
    }
}

void CPropertyDlg::ColourPageTexts()
{
    // Without a picture, an empty image and a zero-sized rectangle reach TextColourOn together
    // with the skin's colour and the dialog's own colour.
    const wxImage picture = m_background.IsOk() ? m_background.ConvertToImage() : wxImage();
    // The part of the picture below the band: an 800 by 600 picture gives x 0, y 60, width 800,
    // height 540.
    const wxRect below(0, kBandHeight, picture.IsOk() ? picture.GetWidth() : 0,
                       picture.IsOk() ? picture.GetHeight() - kBandHeight : 0);
    const wxColour text = mvx::TextColourOn(picture, below,
                                            CSkinInfo(g_skinMgr.GetCurrentSkinPath()).GetTextColour(wxEmptyString),
                                            GetBackgroundColour());
    // Only the pages' direct children that are static texts are recoloured; other controls keep
    // their own colours.
    for (wxWindow* page : {static_cast<wxWindow*>(m_general), static_cast<wxWindow*>(m_snap),
                           static_cast<wxWindow*>(m_profiles)})
        for (wxWindow* child : page->GetChildren())
            if (dynamic_cast<wxStaticText*>(child))
                child->SetForegroundColour(text);
}

void CPropertyDlg::PlaceChildren()
{
    SetSize(480, 360);
    // Shows the general page by default; the constructor switches afterwards if another page was
    // requested.
    ShowPage(PageGeneral, kTabTexts[0], wxSize(480, 360));
}

void CPropertyDlg::ShowPage(int page, unsigned title, const wxSize& size)
{
    m_shown = page;
    SetTitle(g_language.GetString(title));
    wxWindow* pages[3] = {m_general, m_snap, m_profiles};

    // The old layout lets go of the windows before the new one takes them.
    SetSizer(nullptr, true);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* tabs = new wxBoxSizer(wxHORIZONTAL);
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            tabs->AddSpacer(5);
        tabs->Add(m_tabs[i]);
    }
    sizer->Add(tabs);
    auto* area = new wxBoxSizer(wxHORIZONTAL);
    area->AddSpacer(25);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->AddSpacer(25);
    // Only the chosen page joins the sizer, with 25 pixel margins on each side, and it takes all
    // the room that is left.
    column->Add(pages[page], 1, wxEXPAND);
    column->AddSpacer(25);
    area->Add(column, 1, wxEXPAND);
    area->AddSpacer(25);
    sizer->Add(area, 1, wxEXPAND);
    // Hidden pages stay children of the dialog but take no space in the layout.
    for (int i = 0; i < 3; ++i)
        pages[i]->Show(i == page);
    SetSizer(sizer);

    // GTK's controls are taller than the page sizes allow for: the dialog
    // grows to show its page whole.
    SetSize(size);
    // Each side only grows: a page needing 520 by 380 in a 464 by 310 client area gets 520 by 380,
    // while a smaller need leaves the size alone.
    const wxSize need = sizer->GetMinSize();
    const wxSize have = GetClientSize();
    if (need.GetWidth() > have.GetWidth() || need.GetHeight() > have.GetHeight())
        SetClientSize(std::max(need.GetWidth(), have.GetWidth()), std::max(need.GetHeight(), have.GetHeight()));
    Layout();

    for (int i = 0; i < 3; ++i)
        m_tabs[i]->Load2Button(kTabPictures[i], i == page);
    // A full repaint redraws the stretched picture and the band for the new size.
    Refresh(true);
}

bool CPropertyDlg::IsOverwrite() const
{
    return m_general->IsOverwrite();
}

int CPropertyDlg::GetMaxProgressNum() const
{
    return m_general->GetProcessCount();
}

bool CPropertyDlg::IsProfileChanged() const
{
    return m_profiles->IsChanged();
}

void CPropertyDlg::OnClose(wxCloseEvent&)
{
    // Closing is refused while the profiles page reports that no profile is checked, and the
    // dialog stays open.
    if (m_profiles->IsNoneProfileChecked())
        return;
    // Works both when shown modally, returning wxID_OK, and when shown modelessly.
    if (IsModal())
        EndModal(wxID_OK);
    else
        Hide();
}

void CPropertyDlg::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    // The picture is stretched to the dialog, which grows with its pages
    // and with the texts of the language in use.
    if (m_background.IsOk() && client.GetWidth() > 0 && client.GetHeight() > 0) {
        // The scaled copy is cached and rebuilt only when the client size changes.
        if (!m_scaledBackground.IsOk() || m_scaledBackground.GetSize() != client)
            m_scaledBackground = wxBitmap(m_background.ConvertToImage().Scale(client.GetWidth(), client.GetHeight(),
                                                                              wxIMAGE_QUALITY_BILINEAR));
        dc.DrawBitmap(m_scaledBackground, 0, 0, false);
    }
    // The white band is drawn last, over the top of the picture, behind the tabs.
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(0, 0, GetClientSize().GetWidth(), kBandHeight);
}

void CPropertyDlg::OnGeneral(wxCommandEvent&)
{
    // Leaving for the general or snapshot page is blocked while no profile is checked; OnAdvance
    // has no such check, so the profiles page can always be reached.
    if (m_profiles->IsNoneProfileChecked())
        return;
    ShowPage(PageGeneral, kTabTexts[0], wxSize(480, 340));
}

void CPropertyDlg::OnSnap(wxCommandEvent&)
{
    if (m_profiles->IsNoneProfileChecked())
        return;
    ShowPage(PageSnap, kTabTexts[1], wxSize(480, 340));
}

void CPropertyDlg::OnAdvance(wxCommandEvent&)
{
    ShowPage(PageProfiles, kTabTexts[2], wxSize(480, 460));
}

void CPropertyDlg::OnBrowse(wxCommandEvent&)
{
    wxTextCtrl* field = m_snap->GetFolderField();
    wxString start = field->GetValue();
    // Starts from the home folder when the field does not name an existing folder.
    if (!wxFileName::DirExists(start))
        start = wxGetHomeDir();
    wxString chosen;
    // Cancelling the chooser leaves both the field and the stored path unchanged.
    if (!mvx::ChooseFolder(this, start, chosen))
        return;
    // Whether this process may write there is the file system's answer, not
    // the permission bits' (group and other rights, ACLs, read-only mounts).
    if (!mvx::IsWritableFolder(chosen)) {
        mvx::MessageBox(g_language.GetString(kTextFolderRefused),
                     g_pref.GetString(wxT("Package"), wxT("Application"), wxT("Movadrix")), wxOK, this);
        return;
    }
    // ChangeValue sets the text without sending a text event.
    field->ChangeValue(chosen);
    g_pref.PutString(wxT("SnapPath"), chosen, wxT("Preferences"));
}

void CPropertyDlg::OnOpen(wxCommandEvent&)
{
    // The field's text is stored even when no such folder exists; the folder is only opened when
    // it exists.
    const wxString folder = m_snap->GetFolderField()->GetValue();
    g_pref.PutString(wxT("SnapPath"), folder, wxT("Preferences"));
    // Repaints now, before the default application is launched.
    Refresh();
    Update();
    if (wxFileName::DirExists(folder))
        wxLaunchDefaultApplication(folder);
}

void CPropertyDlg::OnOverwrite(wxCommandEvent&)
{
    g_pref.PutInt(wxT("Overwrite"), m_general->IsOverwrite() ? 1 : 0, wxT("Preferences"));
}

void CPropertyDlg::OnSetProgressNum(wxCommandEvent&)
{
    m_general->StoreProcessCount();
}
