// The "File Info" window: a modeless window with a read-only text about the
// selected queue row's media file. The queue builds the text piece by piece
// into the window's own buffer and shows it in one go.
//
// Threads: GUI thread only.
#pragma once

#include <wx/dialog.h>

class wxTextCtrl;

class CInfoDlg : public wxDialog {
public:
    explicit CInfoDlg(wxWindow* parent);

    // Empties the buffer and the text field.
    void ClearText();
    // Appends four blanks and the text to the buffer (an empty text is
    // ignored); the caller ends each piece with its own line feed. The text
    // field shows it at the next ShowText.
    void AppendText(const wxString& text);
    // Puts the buffer into the text field.
    void ShowText();
    // Gives the text field the client size less 16 pixels each way.
    void PlaceChildren();

    const wxString& GetBuffer() const { return m_buffer; }
    wxTextCtrl* GetTextCtrl() const { return m_text; }

private:
    wxTextCtrl* m_text = nullptr;  // child window, owned by the dialog
    wxString m_buffer;
};
