/*
 * Lets the user pick a skin from a list that previews each skin and applies it as soon as it is
 * selected. FillList loads the skin folder through g_skinMgr, keeps only skins that load and can
 * lay out the main window, sorts them by name, and stores each row's index into m_skins as its
 * item data. Selecting a row stores the folder, loads that skin and calls m_onApplied. OK simply
 * closes the dialog. Cancel reloads the skin that was in use at opening and restores the stored
 * choice. m_selecting stops OnSelected from acting on selections the code makes itself.
 */
#include "frame/CChooseDlg.h"

#include "app/QVOLanguage.h"
#include "frame/SkinChoice.h"
#include "ui/CSkinItem.h"
#include "ui/CSkinMgr.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>

#include <algorithm>

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 280;
constexpr int kListSize = 180;
constexpr int kBoxWidth = 240;
constexpr int kBoxHeight = 180;
constexpr int kButtonWidth = 65;

// Trailing slashes are stripped but a lone "/" is kept. For example, "skins/blue//" becomes
// "skins/blue".
wxString WithoutTrailingSlash(wxString folder)
{
    while (folder.length() > 1 && folder.EndsWith(wxT("/")))
        folder.RemoveLast();
    return folder;
}

wxBitmap PreviewOf(const wxString& folder)
{
    return mvx::LoadPicture(folder + wxT("/preview.gif"), wxBITMAP_TYPE_GIF);
}

} // namespace

wxBEGIN_EVENT_TABLE(CChooseDlg, wxDialog)
    EVT_LIST_ITEM_SELECTED(ID_SKIN_LIST, CChooseDlg::OnSelected)
    EVT_BUTTON(wxID_CANCEL, CChooseDlg::OnCancel)
    EVT_BUTTON(wxID_OK, CChooseDlg::OnOK)
wxEND_EVENT_TABLE()

CChooseDlg::CChooseDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxT("Choose Skin"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX)
{
    // Read before anything is applied, so Cancel can put the stored choice back.
    m_openingStored = mvx::StoredSkinFolder();
    SetSize(kWidth, kHeight);
    CreateChildren();
    PlaceChildren();
    const wxRect screen = wxDisplay(0u).GetGeometry();
    Move((screen.GetWidth() - kWidth) / 2, (screen.GetHeight() - kHeight) / 2);
}

CChooseDlg::~CChooseDlg()
{
    // The next chooser reads the skin folder afresh.
    g_skinMgr.Clear();
}

bool CChooseDlg::CreateChildren()
{
    m_list = new wxListCtrl(this, ID_SKIN_LIST, wxPoint(0, 0), wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
    m_list->DeleteAllItems();
    m_cancel = new wxButton(this, wxID_CANCEL, wxT("Cancel"), wxPoint(0, 0));
    m_ok = new wxButton(this, wxID_OK, wxT("OK"), wxPoint(0, 0));
    m_previewBox = new wxStaticBox(this, wxID_ANY, wxT("Preview"), wxPoint(0, 0));
    FillList();
    return true;
}

void CChooseDlg::FillList()
{
    // A list left by anyone else is not listed twice.
    g_skinMgr.Clear();
    const unsigned count = g_skinMgr.LoadSkinList();
    // The skin in use at opening, which Cancel reloads.
    m_openingSkin = g_skinMgr.GetCurrentSkinPath();
    m_list->InsertColumn(0, wxT("Choose Skin"), wxLIST_FORMAT_LEFT);

    for (unsigned j = 0; j < count; ++j) {
        auto info = std::make_unique<CSkinInfo>();
        info->SetLanguage(&g_language);
        // A skin that cannot lay out the main window is not offered.
        if (info->Load(g_skinMgr.GetSkinPath(static_cast<int>(j))) && mvx::CanLayOutWindow(*info))
            m_skins.push_back(std::move(info));
    }
    // The folder's order is the file system's; the list is by name.
    std::stable_sort(m_skins.begin(), m_skins.end(), [](const auto& a, const auto& b) {
        return a->GetName().CmpNoCase(b->GetName()) < 0;
    });
    for (size_t row = 0; row < m_skins.size(); ++row) {
        const long at = m_list->InsertItem(static_cast<long>(row), m_skins[row]->GetName());
        // The item data maps a row to its m_skins index, and GetRowFolder reads it through this
        // mapping.
        m_list->SetItemData(at, static_cast<long>(row));
    }

    // If the opening skin is not listed, the first row is marked. With no skins nothing is marked
    // and the preview is empty.
    long current = m_skins.empty() ? -1 : 0;
    const wxString opening = WithoutTrailingSlash(m_openingSkin);
    for (size_t row = 0; row < m_skins.size(); ++row) {
        // Folders are compared without case and without trailing slashes, so "Blue/" matches
        // "blue".
        if (WithoutTrailingSlash(m_skins[row]->GetFolder()).IsSameAs(opening, false)) {
            current = static_cast<long>(row);
            break;
        }
    }
    m_preview = new wxStaticBitmap(this, wxID_ANY, current >= 0 ? PreviewOf(GetRowFolder(current)) : wxBitmap(),
                                   wxPoint(0, 0), wxDefaultSize, wxBORDER_SIMPLE);
    if (current >= 0) {
        // Marking the opening row is no choice of the user's: nothing is applied.
        m_selecting = true;
        m_list->SetItemState(current, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_list->EnsureVisible(current);
        m_selecting = false;
    }
}

void CChooseDlg::PlaceChildren()
{
    const wxSize client = GetClientSize();
    const int CW = client.GetWidth();
    const int MX = m_marginX, MY = m_marginY;
    m_list->SetSize(2 * MX, MY, kListSize, kListSize);
    m_list->SetColumnWidth(0, kListSize - 1);
    // Worked example: with a client width of 470 and a margin of 10, the box starts at 470 − 20 −
    // 240 = 210.
    const int boxX = CW - 2 * MX - kBoxWidth;
    m_previewBox->SetSize(boxX, MY, kBoxWidth, kBoxHeight);
    const wxSize picture = m_preview->GetBestSize();
    const int PW = picture.GetWidth(), PH = picture.GetHeight();
    // The picture is centred in the box, then moved 5 pixels lower.
    m_preview->SetSize(boxX + (kBoxWidth - PW) / 2, MY + (kBoxHeight - PH) / 2 + 5, PW, PH);

    // The buttons are as wide as the toolkit needs, at least 65 pixels.
    const wxSize okSize(std::max(kButtonWidth, m_ok->GetBestSize().GetWidth()), m_ok->GetBestSize().GetHeight());
    const wxSize cancelSize(std::max(kButtonWidth, m_cancel->GetBestSize().GetWidth()),
                            m_cancel->GetBestSize().GetHeight());
    const int buttonY = 2 * MY + kBoxHeight;
    // OK ends a margin left of the preview's centre, and Cancel starts a margin after OK, at that
    // centre. Worked example: box at 210 with a 200-pixel picture puts the centre at 330. With a
    // margin of 10 and an OK width of 65, OK spans 255 to 320 and Cancel starts at 330.
    const int okX = boxX + (kBoxWidth - PW) / 2 + PW / 2 - MX - okSize.GetWidth();
    m_ok->SetSize(okX, buttonY, okSize.GetWidth(), okSize.GetHeight());
    m_cancel->SetSize(okX + okSize.GetWidth() + MX, buttonY, cancelSize.GetWidth(), cancelSize.GetHeight());
    // GTK's buttons are taller than the layout's room: the dialog grows to
    // show them whole.
    const int needed = buttonY + std::max(okSize.GetHeight(), cancelSize.GetHeight()) + MY;
    if (client.GetHeight() < needed)
        SetClientSize(CW, needed);
}

long CChooseDlg::GetSelectedRow() const
{
    return m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

wxString CChooseDlg::GetRowFolder(long row) const
{
    // An out-of-range row, including −1 for no selection, yields an empty folder.
    if (row < 0 || row >= m_list->GetItemCount())
        return wxString();
    const auto index = static_cast<size_t>(m_list->GetItemData(row));
    return index < m_skins.size() ? m_skins[index]->GetFolder() : wxString();
}

bool CChooseDlg::ApplySkin()
{
    const long row = GetSelectedRow();
    // With nothing selected there is nothing to apply, and that counts as success.
    if (row < 0)
        return true;
    const wxString folder = GetRowFolder(row);
    if (folder.empty())
        return false;
    mvx::StoreSkinFolder(folder);
    // Records that the stored choice was changed, so Cancel knows to rewrite it.
    m_stored = true;
    g_skinMgr.LoadSkin(folder);
    if (m_onApplied)
        m_onApplied();
    return true;
}

void CChooseDlg::ShowPreview(long row)
{
    m_preview->SetBitmap(PreviewOf(GetRowFolder(row)));
    PlaceChildren();
    Refresh();
}

void CChooseDlg::ChooseRow(long row)
{
    if (GetRowFolder(row).empty())
        return;
    // The row is selected only if needed, with m_selecting set so that OnSelected does not run
    // ChooseRow a second time.
    if (GetSelectedRow() != row) {
        m_selecting = true;
        m_list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_selecting = false;
    }
    ShowPreview(row);
    // The choice takes effect at once, without waiting for OK.
    ApplySkin();
}

void CChooseDlg::OnSelected(wxListEvent& event)
{
    if (m_selecting)
        return;
    ChooseRow(event.GetIndex());
}

void CChooseDlg::OnOK(wxCommandEvent&)
{
    // OK keeps whichever skin was applied last.
    EndDialog(wxID_OK);
}

void CChooseDlg::OnCancel(wxCommandEvent&)
{
    // Puts back the skin that was in use when the dialog opened.
    g_skinMgr.LoadSkin(m_openingSkin);
    // The choice stored next start is the one in use again.
    if (m_stored)
        mvx::StoreSkinFolder(m_openingStored.empty() ? m_openingSkin : m_openingStored);
    if (m_onApplied)
        m_onApplied();
    EndDialog(wxID_CANCEL);
}
