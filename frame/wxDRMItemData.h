// The data of one property-grid row: its explanation, the option it stands
// for (empty on category rows), its editor kind, its value, the text it
// shows, and for drop-down rows the list of choices, which the row data
// owns and releases with the row.
#pragma once

#include "frame/wxComboBoxData.h"
#include "frame/wxCtrlStyle.h"

#include <wx/treebase.h>

#include <memory>

namespace mvx {

class wxDRMItemData : public wxTreeItemData {
public:
    wxDRMItemData(const wxString& comment, const wxString& key);

    // Sets kind, value and text; an empty text becomes the value.
    void SetCtrl(wxCtrlStyle kind, const wxString& value, const wxString& text);

    const wxString& GetComment() const { return m_comment; }
    const wxString& GetKey() const { return m_key; }
    wxCtrlStyle GetKind() const { return m_kind; }
    void SetKind(wxCtrlStyle kind) { m_kind = kind; }
    const wxString& GetValue() const { return m_value; }
    void SetValue(const wxString& value) { m_value = value; }
    // The text of the row's current choice: the value, or after a custom
    // value was entered the custom entry's name.
    const wxString& GetText() const { return m_text; }
    void SetText(const wxString& text) { m_text = text; }

    wxComboBoxData* GetChoices() const { return m_choices.get(); }
    void SetChoices(std::unique_ptr<wxComboBoxData> choices) { m_choices = std::move(choices); }

private:
    wxString m_comment;
    wxString m_key;
    std::unique_ptr<wxComboBoxData> m_choices;
    wxCtrlStyle m_kind = wxCTRL_NONE;
    wxString m_value;
    wxString m_text;
};

} // namespace mvx
