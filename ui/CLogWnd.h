// The log window: a plain modeless dialog that shows the engine's error and
// warning lines for the selected queue item. Lines are collected in a
// LogBuffer from any thread; the text box shows the buffer as it was at the
// last ShowLog while the window was shown.
//
// Threads: AddLog and Clear from any thread (they only touch the buffer);
// everything else on the GUI thread. A reader thread that may outlive the
// window keeps GetBuffer()'s shared pointer instead of the window pointer:
// the buffer stays valid after the window is gone.
#pragma once

#include "ui/LogBuffer.h"

#include <wx/dialog.h>

#include <memory>

class wxTextCtrl;

class CLogWnd : public wxDialog {
public:
    explicit CLogWnd(wxWindow* parent);
    ~CLogWnd() override;

    // Appends "  " + text (1 to 499 characters; longer or empty texts are
    // dropped). The oldest lines make room for new ones. Any thread.
    void AddLog(const wxString& text);
    // Empties the buffer. Any thread.
    void Clear();
    // When shown and the buffer changed, puts the buffer into the text box.
    void ShowLog();
    // Fits the text box to the client area.
    void PlaceControls();

    std::shared_ptr<mvx::LogBuffer> GetBuffer() const { return m_buffer; }
    wxTextCtrl* GetTextCtrl() const { return m_pText; }

private:
    void OnSize(wxSizeEvent& event);

    wxTextCtrl* m_pText = nullptr;  // child window, owned by the dialog
    std::shared_ptr<mvx::LogBuffer> m_buffer;

    wxDECLARE_EVENT_TABLE();
};
