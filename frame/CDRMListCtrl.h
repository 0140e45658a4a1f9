// The profile property grid: the encoder options of one or several profiles
// as rows of names and values under four category rows (general, video,
// audio, tags), edited in place with a text entry or a drop-down. Every
// accepted value is written into each listed profile; an accepted start
// ("ss") or length ("t" other than "Full") posts wxEVT_TRIM_STATE_CHANGED to
// the main frame's queue panel, which refreshes its trimmed marks.
//
// Showing a value never writes it. A text edit is written once, when it
// ends: Enter, the entry losing the focus, another row's editor opening, or
// the grid turning read-only. A drop-down choice is written when it is made.
// A repopulation (new profiles, new language) drops an unfinished text edit,
// since the profiles it was meant for may be gone.
//
// The grid lists profiles it does not own: the caller keeps them alive
// while they are listed, and lists others (or none) before freeing them.
//
// Threads: GUI thread only.
#pragma once

#include "app/ProfileList.h"
#include "frame/wxDRMItemData.h"
#include "ui/wxTreeListCtrl.h"

#include <array>

class CProfile;
class wxComboBox;
class wxTextCtrl;

enum {
    ID_PROP_GRID = 1066,
    ID_PROP_PANEL = 1067,
    ID_PROP_TEXT = 1068,
    ID_PROP_CHOICE = 1069,
};

// Buttons, no lines, multiple selection, no button room before leaves, row
// lines, hidden root, full-row highlight, no header (lines between columns).
constexpr long kPropGridStyle = 0xAF25;

class CDRMListCtrl : public mvx::wxTreeListCtrl {
public:
    // Category rows, in the order they are listed.
    enum Category { kGeneral, kVideo, kAudio, kTag, kCategoryCount };

    CDRMListCtrl(wxWindow* parent, wxWindowID id = ID_PROP_GRID,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = kPropGridStyle, const wxValidator& validator = wxDefaultValidator,
                 const wxString& name = wxT("listCtrl"));
    ~CDRMListCtrl() override;

    // Shows and edits `profile` alone (null: nothing).
    void SetDummyProfile(CProfile* profile);
    // Shows and edits the profiles of `list` (the values shown are the
    // first one's; rows only for options every profile has). An empty list
    // or none lists the shown profile alone. A list whose first entry is
    // null lists nothing and leaves the rows.
    void RefreshProfileList(const ProfileList* list);
    // Rebuilds every row from the listed profiles and the language tables.
    void Populate();

    // While read-only no editor opens; rows can still be selected.
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return m_readOnly; }

    // Opens the editor of `row` (none for categories, read-only options or
    // while read-only), first finishing the text edit of the previous row.
    void OnBeginEdit(const wxTreeItemId& row);
    // Writes `value` into every listed profile under the row's option and
    // shows `text` (drop-downs) or `value` (text entries) in the row.
    void OnRenameAccept(const wxTreeItemId& row, const wxString& text, const wxString& value,
                        int index);
    void SetEditDefault(const wxTreeItemId& row, const wxString& value);
    void SetComboxDefault(const wxTreeItemId& row, const wxString& value, const wxString& text);

    bool SetFont(const wxFont& font) override;

    // ---- for the host panel and tests ----
    const ProfileList& GetListedProfiles() const { return m_listed; }
    CProfile* GetShownProfile() const { return m_shown; }
    wxTextCtrl* GetTextEntry() const { return m_textEntry; }
    wxComboBox* GetChoiceBox() const { return m_choiceBox; }
    wxTreeItemId GetEditedRow() const { return m_editedRow; }
    wxTreeItemId GetCategoryRow(Category category) const { return m_categories[category]; }
    // The row of option `key`, or an invalid id.
    wxTreeItemId FindOptionRow(const wxString& key) const;
    mvx::wxDRMItemData* GetRowData(const wxTreeItemId& row) const;
    // The rectangle of a row's value column in row-area coordinates, as
    // tall as the painted row.
    wxRect GetValueRect(const wxTreeItemId& row);

private:
    void OnSize(wxSizeEvent& event);
    void OnChildTextEnter(wxCommandEvent& event);
    void OnChildTextKillFocus(wxFocusEvent& event);
    void OnChildComboxChange(wxCommandEvent& event);
    void CreateCategory();
    // Hides both editors; the text entry's unfinished edit is dropped.
    void HideEditors();
    // Writes the text entry's text when it differs from its row's value.
    void FinishTextEdit();
    // Rows tall enough for the editors to show whole over them.
    void FitRowsToEditors();
    void PostTrimChanged();
    void AppendOption(const wxString& name);

    ProfileList m_listed;                   // not owned
    bool m_readOnly = false;
    wxTextCtrl* m_textEntry = nullptr;      // children of the row area
    wxComboBox* m_choiceBox = nullptr;
    int m_choiceMinWidth = 0;               // the narrowest the drop-down shows whole
    wxTreeItemId m_editedRow;
    wxTreeItemId m_textRow;                 // the row whose value the text entry holds
    CProfile* m_shown = nullptr;            // not owned
    std::array<wxTreeItemId, kCategoryCount> m_categories;

    wxDECLARE_EVENT_TABLE();
};
