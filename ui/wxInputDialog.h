// The value-entry dialog: a small modal dialog that asks for one text value.
// It shows a label with an entry holding the current value, a caption with
// an explanatory comment, and OK and Cancel buttons. ShowModal returns
// wxID_OK only for a non-empty value, which GetValue then gives; an empty
// value ends the dialog as Cancel.
//
// The layout follows the controls' own sizes, so every control shows whole
// whatever the toolkit's theme makes of them; the dialog is at least
// 400 x 200 and opens centred on the screen.
//
// A caller may give a check: a value it refuses keeps the dialog open and
// shows why in a message over it.
//
// wxFlyWord is a plain static text label for captions.
//
// Threads: GUI thread only.
#pragma once

#include <wx/dialog.h>
#include <wx/stattext.h>

#include <functional>

class wxButton;
class wxTextCtrl;

namespace mvx {

enum {
    ID_INPUT_VALUE = 1070,
};

class wxInputDialog : public wxDialog {
public:
    // `comment` is shown with every "+" removed. The title is the
    // preference "Package" of section "Application" ("Movadrix" without it).
    wxInputDialog(wxWindow* parent, const wxString& label, const wxString& value,
                  const wxString& comment);

    // Reads a typed value: it may rewrite it into the form it means and
    // returns 0, or returns the id of the language text that says why the
    // value is refused.
    using Check = std::function<unsigned(wxString& value)>;
    void SetCheck(Check check) { m_check = std::move(check); }

    // The initial value; after OK the entered one (as the check wrote it).
    const wxString& GetValue() const { return m_value; }

    wxTextCtrl* GetEntry() const { return m_entry; }
    wxButton* GetOkButton() const { return m_ok; }
    wxButton* GetCancelButton() const { return m_cancel; }
    wxStaticText* GetCommentText() const { return m_commentText; }
    wxStaticText* GetLabelText() const { return m_labelText; }
    wxStaticText* GetCaptionText() const { return m_captionText; }

    // Take the entry's (or the event's) text; end as OK when it is not
    // empty, else as Cancel.
    void OnOK(wxCommandEvent& event);
    void OnEnter(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    static constexpr int kMinWidth = 400;
    static constexpr int kMinHeight = 200;

private:
    void CreateChildren();
    void PlaceChildren();
    int CommentHeight() const;
    // Ends the dialog with `text` unless the check refuses it.
    void Finish(const wxString& text);

    wxStaticText* m_commentText = nullptr;  // the children belong to the dialog
    wxStaticText* m_labelText = nullptr;
    wxStaticText* m_captionText = nullptr;
    wxTextCtrl* m_entry = nullptr;
    wxButton* m_ok = nullptr;
    wxButton* m_cancel = nullptr;
    wxString m_label;
    wxString m_value;
    wxString m_comment;
    Check m_check;

    wxDECLARE_EVENT_TABLE();
};

class wxFlyWord : public wxStaticText {
public:
    wxFlyWord(wxWindow* parent, wxWindowID id, const wxString& label);
};

} // namespace mvx
