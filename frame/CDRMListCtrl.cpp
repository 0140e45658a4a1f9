/*
 * Builds and edits the property grid of the listed profiles. Populate clears the tree, adds the
 * four category rows, appends one row for each known option that every listed profile has, then
 * deletes the categories left empty. OnBeginEdit lays the shared text entry or drop-down over a
 * row's value cell, and the events of those editors end in OnRenameAccept, which writes into every
 * listed profile and refreshes the row through SetEditDefault or SetComboxDefault. m_textRow ties
 * the text entry to its row and is cleared before the editors hide, so a focus loss caused by
 * hiding writes nothing.
 */
#include "frame/CDRMListCtrl.h"

#include "app/CArgOption.h"
#include "app/CProfile.h"
#include "app/QVOLanguage.h"
#include "frame/CMainFrame.h"
#include "frame/CMediaListWnd.h"
#include "frame/PropertyRowValue.h"
#include "frame/QueueEvents.h"
#include "frame/TypedOptionValue.h"
#include "ui/CSkinItem.h"
#include "ui/Contrast.h"
#include "ui/CSkinMgr.h"
#include "ui/wxInputDialog.h"

#include <wx/combobox.h>
#include <wx/imaglist.h>
#include <wx/textctrl.h>

#include <algorithm>

using mvx::wxCTRL_COMBOBOX;
using mvx::wxCTRL_EDIT;
using mvx::wxCTRL_EDIT_COMBOBOX;
using mvx::wxDRMItemData;
using mvx::wxEditComboBoxItemData;

namespace {

// Edge in pixels of every expand button; the image list below takes only pictures of exactly this
// size.
constexpr int kButtonSize = 9;
// Light band for category rows, handed to BandOn together with the row area's background.
const wxColour kCategoryColour(240, 245, 246);

// An expand-button picture of the current skin, or a blank one.
wxBitmap ButtonPicture(const wxString& file)
{
    // The picture is looked up in the current skin's folder.
    wxBitmap picture = mvx::LoadPicture(g_skinMgr.GetCurrentSkinPath() + file, wxBITMAP_TYPE_PNG);
    // A missing or unreadable file still yields a picture of the right size, so the image list
    // always gets its four entries.
    if (!picture.IsOk())
        return mvx::BlankPicture(kButtonSize, kButtonSize);
    // A skin picture of another size is rescaled, e.g. 12x12 becomes 9x9.
    if (picture.GetWidth() != kButtonSize || picture.GetHeight() != kButtonSize)
        return wxBitmap(picture.ConvertToImage().Rescale(kButtonSize, kButtonSize));
    return picture;
}

// Maps an option's category to its slot in m_categories; any category other than video, audio or
// tag lands under general (AppendOption drops Hidden before this is reached).
CDRMListCtrl::Category CategoryRowOf(mvx::PropertyCategory category)
{
    switch (category) {
    case mvx::PropertyCategory::Video: return CDRMListCtrl::kVideo;
    case mvx::PropertyCategory::Audio: return CDRMListCtrl::kAudio;
    case mvx::PropertyCategory::Tag: return CDRMListCtrl::kTag;
    default: return CDRMListCtrl::kGeneral;
    }
}

} // namespace

// The editors' combo and Enter events reach this table through their IDs; focus loss is bound on
// the entry itself in the constructor, since focus events do not travel up to the parent.
wxBEGIN_EVENT_TABLE(CDRMListCtrl, mvx::wxTreeListCtrl)
    EVT_SIZE(CDRMListCtrl::OnSize)
    EVT_COMBOBOX(ID_PROP_CHOICE, CDRMListCtrl::OnChildComboxChange)
    EVT_TEXT_ENTER(ID_PROP_TEXT, CDRMListCtrl::OnChildTextEnter)
wxEND_EVENT_TABLE()

CDRMListCtrl::CDRMListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           long style, const wxValidator& validator, const wxString& name)
    : mvx::wxTreeListCtrl(parent, id, pos, size, style, validator, name)
{
    // Plus is added twice, then minus twice, following the tree control's order of button states
    // (closed, closed selected, open, open selected); Assign hands the list's ownership to the
    // control.
    auto* buttons = new wxImageList(kButtonSize, kButtonSize, true);
    const wxBitmap plus = ButtonPicture(wxT("/plus.png"));
    const wxBitmap minus = ButtonPicture(wxT("/minus.png"));
    for (const wxBitmap* picture : {&plus, &plus, &minus, &minus})
        buttons->Add(*picture);
    AssignButtonsImageList(buttons);

    // Both editors are children of the row area, so the rectangles from GetValueRect place them
    // directly; wxTE_PROCESS_ENTER makes Enter send the event handled by OnChildTextEnter.
    m_textEntry = new wxTextCtrl(GetMainWindow(), ID_PROP_TEXT, wxEmptyString, wxDefaultPosition,
                                 wxDefaultSize, wxTE_PROCESS_ENTER);
    m_textEntry->Hide();
    m_textEntry->Bind(wxEVT_KILL_FOCUS, &CDRMListCtrl::OnChildTextKillFocus, this);
    // Read-only: only listed names can be picked; a custom value goes through the input dialog in
    // OnChildComboxChange.
    m_choiceBox = new wxComboBox(GetMainWindow(), ID_PROP_CHOICE, wxEmptyString, wxDefaultPosition,
                                 wxDefaultSize, 0, nullptr, wxCB_READONLY);
    m_choiceBox->Hide();
    // The best width with no entries yet is kept as the drop-down's least width.
    m_choiceMinWidth = m_choiceBox->GetBestSize().GetWidth();
    // Row spacing needs both editors, so it is set once they exist.
    FitRowsToEditors();
}

CDRMListCtrl::~CDRMListCtrl()
{
    // The editors go with the row area after this object; an edit still
    // open then has nowhere to go.
    m_textEntry->Unbind(wxEVT_KILL_FOCUS, &CDRMListCtrl::OnChildTextKillFocus, this);
    // With both rows cleared, any FinishTextEdit still reached finds no row and writes nothing.
    m_textRow = wxTreeItemId();
    m_editedRow = wxTreeItemId();
}

// ---- profiles ---------------------------------------------------------------

void CDRMListCtrl::SetDummyProfile(CProfile* profile)
{
    // A null profile lists nothing, so Populate leaves no option rows and deletes every category.
    m_shown = profile;
    m_listed.clear();
    if (profile)
        m_listed.push_back(profile);
    Populate();
}

void CDRMListCtrl::RefreshProfileList(const ProfileList* list)
{
    // In the branch whose first entry is null, m_listed stays empty while the old rows stay on
    // screen: OnRenameAccept then finds nothing listed and writes nothing.
    m_listed.clear();
    if (list && !list->empty()) {
        if (!list->front()) {
            HideEditors();
            return;
        }
        // Copying stops at the first null entry, e.g. {A, B, null, C} lists A and B only.
        for (CProfile* profile : *list) {
            if (!profile)
                break;
            m_listed.push_back(profile);
        }
        // The values shown come from the first listed profile.
        m_shown = m_listed.front();
        Populate();
        return;
    }
    // Neither a list nor a shown profile: nothing is listed and the rows are left as they are.
    if (!m_shown)
        return;
    m_listed.push_back(m_shown);
    Populate();
}

// ---- rows -------------------------------------------------------------------

void CDRMListCtrl::CreateCategory()
{
    // Language string ids for each category's caption and comment, in Category order.
    static const unsigned captions[kCategoryCount] = {707, 708, 709, 710};
    static const unsigned comments[kCategoryCount] = {731, 732, 733, 734};
    const wxTreeItemId root = GetRootItem();
    for (int i = 0; i < kCategoryCount; ++i) {
        const wxTreeItemId row = AppendItem(root, g_language.GetString(captions[i]));
        // A category row carries a comment but an empty key, which makes OnRenameAccept ignore it.
        SetItemData(row, new wxDRMItemData(g_language.GetString(comments[i]), wxEmptyString));
        // A dark desktop theme gets a heading band of its own kind.
        SetItemBackgroundColour(row, mvx::BandOn(GetMainWindow()->GetBackgroundColour(), kCategoryColour, 14));
        // Kept so AppendOption can place option rows under it and FindOptionRow can search it.
        m_categories[i] = row;
    }
}

void CDRMListCtrl::AppendOption(const wxString& name)
{
    const _ArgOption* option = CArgOption::GetArgOption(name);
    // An option unknown to CArgOption, or missing from any listed profile, gets no row.
    if (!option || !CProfile::ListHasOption(m_listed, name))
        return;
    const mvx::PropertyCategory category = mvx::CategoryOf(option->flags);
    if (category == mvx::PropertyCategory::Hidden)
        return;
    // Caption and comment fall back to the option name when the language has no string for them.
    wxString caption = g_language.GetString(option->title);
    if (caption.empty())
        caption = name;
    wxString comment = g_language.GetString(option->comment);
    if (comment.empty())
        comment = name;

    const wxTreeItemId row = AppendItem(m_categories[CategoryRowOf(category)], caption);
    auto* data = new wxDRMItemData(comment, name);
    // The row's kind, value and choices are worked out from all listed profiles and the shown one;
    // the value goes into both of SetCtrl's strings.
    mvx::PropertyRowValue value = mvx::MakePropertyRowValue(m_listed, *m_shown, name, option->flags);
    data->SetCtrl(value.kind, value.value, value.value);
    data->SetChoices(std::move(value.choices));
    SetItemData(row, data);
    // Column 1 shows the value, column 0 the caption.
    SetItemText(row, 1, value.value);
}

void CDRMListCtrl::Populate()
{
    // The rows the editors point at are about to be deleted.
    HideEditors();
    wxTreeItemId root = GetRootItem();
    // The hidden root is made on the first call only and reused afterwards.
    if (!root.IsOk())
        root = AddRoot(wxEmptyString);
    // This removes the old category rows too; CreateCategory then makes fresh ones in every slot.
    DeleteChildren(root);
    CreateCategory();
    if (m_shown && !m_listed.empty()) {
        // Options are taken by index until GetOptionName gives an empty name.
        for (int i = 0;; ++i) {
            const wxString name = CArgOption::GetOptionName(i);
            if (name.empty())
                break;
            AppendOption(name);
        }
    }
    // An empty category is deleted and its slot made invalid, which FindOptionRow skips and
    // GetCategoryRow returns as is; with nothing listed all four go.
    for (wxTreeItemId& category : m_categories) {
        if (!HasChildren(category)) {
            Delete(category);
            category = wxTreeItemId();
        }
    }
    ExpandAll(root);
    Refresh();
}

wxTreeItemId CDRMListCtrl::FindOptionRow(const wxString& key) const
{
    // A linear search over each remaining category's children; the first row with a matching key
    // wins.
    for (const wxTreeItemId& category : m_categories) {
        if (!category.IsOk())
            continue;
        long cookie = 0;
        for (wxTreeItemId row = GetFirstChild(category, cookie); row.IsOk();
             row = GetNextChild(category, cookie)) {
            const wxDRMItemData* data = GetRowData(row);
            if (data && data->GetKey() == key)
                return row;
        }
    }
    return wxTreeItemId();
}

wxDRMItemData* CDRMListCtrl::GetRowData(const wxTreeItemId& row) const
{
    // An invalid id, or data of another type, gives null, so callers only need a null check.
    return row.IsOk() ? dynamic_cast<wxDRMItemData*>(GetItemData(row)) : nullptr;
}

wxRect CDRMListCtrl::GetValueRect(const wxTreeItemId& row)
{
    const wxRect cell = GetItemRect(row, 1);
    // The cell starts below the row's top line; the editors cover the row
    // as it is painted.
    return wxRect(cell.x, cell.y - 1, cell.width, GetMainWindow()->GetLineHeight());
}

// ---- editors ------------------------------------------------------------------

void CDRMListCtrl::SetReadOnly(bool readOnly)
{
    // The typed text is written before the editors hide; hiding first would clear m_textRow and
    // drop it.
    m_readOnly = readOnly;
    if (readOnly) {
        FinishTextEdit();
        HideEditors();
    }
}

void CDRMListCtrl::HideEditors()
{
    // Forget the rows first: hiding a focused entry takes its focus away,
    // and its unfinished text must not be written then.
    m_editedRow = wxTreeItemId();
    m_textRow = wxTreeItemId();
    if (m_textEntry)
        m_textEntry->Hide();
    if (m_choiceBox)
        m_choiceBox->Hide();
}

void CDRMListCtrl::FinishTextEdit()
{
    const wxTreeItemId row = m_textRow;
    const wxDRMItemData* data = GetRowData(row);
    // Without a text row (it was never opened, or was cleared by HideEditors) or for another kind,
    // nothing is written.
    if (!data || data->GetKind() != wxCTRL_EDIT)
        return;
    const wxString text = m_textEntry->GetValue();
    // An unchanged text writes nothing: after Enter has written, SetEditDefault makes the row's
    // value equal the text, so the following focus loss writes no second time.
    if (text != data->GetValue())
        OnRenameAccept(row, text, text, 0);
}

void CDRMListCtrl::OnBeginEdit(const wxTreeItemId& row)
{
    // An invalid row opens nothing and keeps the current edit open.
    if (!row.IsOk())
        return;
    // The previous row's text is written before the editors hide, for the same reason as in
    // SetReadOnly.
    FinishTextEdit();
    HideEditors();
    // Set before the checks below, so a row without data or a read-only grid still becomes the
    // edited row with no editor shown.
    m_editedRow = row;
    const wxDRMItemData* data = GetRowData(row);
    if (!data || m_readOnly)
        return;
    const wxRect cell = GetValueRect(row);
    // Kinds other than a text entry or the two drop-down kinds open nothing.
    switch (data->GetKind()) {
    case wxCTRL_EDIT:
        // Showing the value is no edit: nothing is written until the
        // user's own edit ends.
        m_textEntry->ChangeValue(data->GetValue());
        m_textRow = row;
        m_textEntry->SetSize(cell);
        m_textEntry->Show();
        // With the focus in the entry, its later loss ends the edit through OnChildTextKillFocus.
        m_textEntry->SetFocus();
        m_textEntry->SetInsertionPointEnd();
        break;
    case wxCTRL_COMBOBOX:
    case wxCTRL_EDIT_COMBOBOX: {
        const mvx::wxComboBoxData* choices = data->GetChoices();
        // A drop-down row without choices opens nothing.
        if (!choices)
            return;
        const wxArrayString names = choices->GetNameArray();
        m_choiceBox->Set(names);
        // Selects the entry whose name is the row's shown text; a text not in the list gives
        // wxNOT_FOUND, which leaves nothing selected.
        m_choiceBox->SetSelection(names.Index(data->GetText()));
        // Wide enough for its longest entry (a custom value included), as
        // far as the rows reach, and moved left to stay inside them.
        m_choiceBox->InvalidateBestSize();
        // The width of the row area bounds the drop-down.
        const int rows = GetMainWindow()->GetClientSize().GetWidth();
        // E.g. cell width 100, least width 80, best width 150 gives max(130, 80, 150) = 150,
        // capped at the row area's width.
        const int width = std::min(std::max({static_cast<int>(1.3 * cell.width), m_choiceMinWidth,
                                             m_choiceBox->GetBestSize().GetWidth()}),
                                   std::max(rows, 1));
        // E.g. cell.x 300 in a 400-wide row area: min(300 - 30, 400 - 150) = 250, so the box moves
        // left to end at the area's edge, and never left of 0.
        const int left = std::max(0, std::min(cell.x - static_cast<int>(0.3 * cell.width), rows - width));
        m_choiceBox->SetSize(left, cell.y, width, cell.height);
        m_choiceBox->Show();
        m_choiceBox->SetFocus();
        break;
    }
    default:
        break;
    }
}

void CDRMListCtrl::OnChildTextEnter(wxCommandEvent&)
{
    // Enter writes the edit but leaves the entry shown.
    FinishTextEdit();
}

void CDRMListCtrl::OnChildTextKillFocus(wxFocusEvent& event)
{
    // Skip lets the control's own focus handling run as well.
    event.Skip();
    FinishTextEdit();
}

void CDRMListCtrl::OnChildComboxChange(wxCommandEvent& event)
{
    // The row is copied so that, after the dialog, a change of the edited row can be told.
    const wxTreeItemId row = m_editedRow;
    wxDRMItemData* data = GetRowData(row);
    if (!data || m_readOnly)
        return;
    const int index = m_choiceBox->GetSelection();
    // For an ordinary choice the chosen name is both the text shown and the value written.
    wxString text = event.GetString();
    wxString value = text;
    // An entry is looked up only when the row has choices and something is selected.
    wxEditComboBoxItemData* entry =
        data->GetChoices() && index >= 0 ? data->GetChoices()->GetItem(index) : nullptr;
    // A custom entry of an editable drop-down asks for its value in a dialog titled with the row's
    // caption, pre-filled with the entry's current value.
    if (data->GetKind() == wxCTRL_EDIT_COMBOBOX && entry &&
        entry->GetKind() == wxEditComboBoxItemData::kCustom) {
        m_choiceBox->Hide();
        mvx::wxInputDialog dialog(this, GetItemText(row, 0), entry->GetValue(), data->GetComment());
        const wxString option = data->GetKey();
        // The key is copied into the check so it does not depend on the row data staying alive.
        dialog.SetCheck([option](wxString& typed) { return mvx::NormaliseTypedValue(option, typed); });
        // While the dialog was up the grid may have been rebuilt or made
        // read-only; then the value has nowhere to go.
        if (dialog.ShowModal() != wxID_OK || m_editedRow != row || m_readOnly)
            return;
        // The entry gets the typed value and a name made from it; the box is refilled because a
        // name changed, and the same index is selected again.
        value = dialog.GetValue();
        entry->SetName(mvx::CustomEntryNameFor(entry->GetName(), value));
        entry->SetValue(value);
        data->SetText(entry->GetName());
        text = entry->GetName();
        m_choiceBox->Set(data->GetChoices()->GetNameArray());
        m_choiceBox->SetSelection(index);
        m_choiceBox->Show();
    }
    OnRenameAccept(row, text, value, index);
}

// ---- writing values -------------------------------------------------------------

void CDRMListCtrl::OnRenameAccept(const wxTreeItemId& row, const wxString& text,
                                  const wxString& value, int)
{
    wxDRMItemData* data = GetRowData(row);
    // Nothing listed, no row data, or an empty key (a category row) writes nothing.
    if (m_listed.empty() || !data || data->GetKey().empty())
        return;
    const wxString& key = data->GetKey();
    // The value goes into every listed profile at once.
    CProfile::ListSetVal(m_listed, key, value);
    // Any change of start or length, "Full" included, may set or clear a
    // trimmed mark.
    if (key == wxT("ss") || key == wxT("t"))
        PostTrimChanged();
    switch (data->GetKind()) {
    case wxCTRL_EDIT:
        SetEditDefault(row, value);
        break;
    case wxCTRL_COMBOBOX:
    case wxCTRL_EDIT_COMBOBOX:
        SetComboxDefault(row, value, text);
        break;
    default:
        break;
    }
}

void CDRMListCtrl::SetEditDefault(const wxTreeItemId& row, const wxString& value)
{
    wxDRMItemData* data = GetRowData(row);
    if (!data)
        return;
    // For a text entry the value and the shown text are the same string.
    data->SetValue(value);
    data->SetText(value);
    SetItemText(row, 1, value);
}

void CDRMListCtrl::SetComboxDefault(const wxTreeItemId& row, const wxString& value,
                                    const wxString& text)
{
    wxDRMItemData* data = GetRowData(row);
    if (!data)
        return;
    data->SetValue(value);
    data->SetText(text);
    // An editable drop-down shows the value written in the row, a plain one the chosen entry's
    // name.
    SetItemText(row, 1, data->GetKind() == wxCTRL_EDIT_COMBOBOX ? value : text);
}

void CDRMListCtrl::PostTrimChanged()
{
    CMainFrame* frame = GetMainFrm();
    CMediaListWnd* queue = frame ? frame->GetQueuePanel() : nullptr;
    // Without a main frame or queue panel the trim news is dropped.
    if (!queue)
        return;
    wxCommandEvent event(wxEVT_TRIM_STATE_CHANGED, 0);
    // The event is queued and handled later by the queue panel's event loop, not inside this call.
    queue->GetEventHandler()->AddPendingEvent(event);
}

// ---- look -----------------------------------------------------------------------

bool CDRMListCtrl::SetFont(const wxFont& font)
{
    const bool result = mvx::wxTreeListCtrl::SetFont(font);
    // A new font changes the text height, so the row spacing is worked out again.
    FitRowsToEditors();
    return result;
}

void CDRMListCtrl::FitRowsToEditors()
{
    // The editors are null until the constructor has made them.
    if (!m_textEntry || !m_choiceBox)
        return;
    const int editor = std::max(m_textEntry->GetBestSize().GetHeight(),
                                m_choiceBox->GetBestSize().GetHeight());
    int w = 0, h = 0;
    const wxFont font = GetMainWindow()->GetFont();
    // The height of "Hg" covers both ascender and descender.
    GetMainWindow()->GetTextExtent(wxT("Hg"), &w, &h, nullptr, nullptr, &font);
    // Spacing makes a row as tall as the taller editor, at least 4: e.g. editor height 28 and text
    // height 17 give 11.
    SetLineSpacing(static_cast<unsigned int>(std::max(4, editor - h)));
}

void CDRMListCtrl::OnSize(wxSizeEvent& event)
{
    mvx::wxTreeListCtrl::OnSize(event);
    // The whole grid is repainted after the base class has handled the new size.
    Refresh();
}
