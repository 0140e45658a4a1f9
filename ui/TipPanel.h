// The small value tip a slider shows under itself while it is dragged: a
// popup that never takes the focus, sized once by a sample text so it keeps
// its size while the value changes.
//
// Threads: GUI thread only.
#pragma once

#include <wx/popupwin.h>

class TipPanel : public wxPopupWindow {
public:
    // `sizingText` fixes the panel's size; the shown text starts empty.
    TipPanel(wxWindow* parent, wxWindowID id, const wxString& sizingText, const wxPoint& pos);

    // Places the panel with its top at `pos`.y, centred on `pos`.x (screen
    // coordinates), never left of the screen's left edge.
    void SetPos(const wxPoint& pos);
    void SetText(const wxString& text) { m_text = text; }
    const wxString& GetText() const { return m_text; }

private:
    wxSize TipSize() const;
    void OnPaint(wxPaintEvent& event);

    wxString m_text;
    wxString m_sizingText;
};
