// A skinnable window kept for completeness: its skin load does nothing and its
// mouse and paint handlers are empty. Nothing creates one.
//
// Threads: GUI thread only.
#pragma once

#include "ui/CSkinItem.h"

#include <wx/window.h>

class CSysMenu : public wxWindow, public CSkinItem {
public:
    CSysMenu() = default;
    bool LoadSkin(const wxString& folder) override;

private:
    void OnLButtonDown(wxMouseEvent&) {}
    void OnLButtonUp(wxMouseEvent&) {}
    void OnMouseLeave(wxMouseEvent&) {}
    void OnMouseMove(wxMouseEvent&) {}
    void OnPaint(wxPaintEvent&);

    int m_values[14] = {};

    wxDECLARE_EVENT_TABLE();
};
