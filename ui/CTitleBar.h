// The title bar: a strip that tiles its skin picture (section "TitleBar").
// The main window keeps it hidden; it reloads its picture with every skin.
//
// Threads: GUI thread only.
#pragma once

#include "ui/CSkinPanel.h"

class CTitleBar : public CSkinPanel {
public:
    explicit CTitleBar(wxWindow* parent);

    bool LoadSkin(const wxString& folder) override { return CSkinPanel::LoadSkin(folder); }
    void DrawBackGround(wxDC* dc) override;
    wxString GetIniSection() override { return wxT("TitleBar"); }

private:
    void OnMouse(wxMouseEvent&) {}
    void OnSize(wxSizeEvent&) {}

    wxDECLARE_EVENT_TABLE();
};
