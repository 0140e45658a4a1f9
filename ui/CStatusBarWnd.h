// The status bar: one line of text on a nine-slice skin background (section
// "StatusBar", corner 4). The queue writes item states into it on the GUI
// thread and the engine driver writes the engine's status lines from reader
// threads.
//
// Threads: WriteText from any thread (the text lives in a StatusLine, which
// repaints through the GUI thread); everything else on the GUI thread. A
// reader thread that may outlive the window keeps GetStatusLine()'s shared
// pointer instead of the window pointer: once the window is gone its writes
// are accepted and shown nowhere.
#pragma once

#include "ui/CSkinPanel.h"
#include "ui/StatusLine.h"

#include <memory>

class CStatusBarWnd : public CSkinPanel {
public:
    explicit CStatusBarWnd(wxWindow* parent);
    ~CStatusBarWnd() override;

    // Replaces the text and has the whole bar repainted. Any thread.
    void WriteText(const wxString& text);
    wxString GetText() const { return m_line->Get(); }
    std::shared_ptr<mvx::StatusLine> GetStatusLine() const { return m_line; }

    void PlaceChildren() override;
    bool LoadSkin(const wxString& folder) override { return CSkinPanel::LoadSkin(folder); }
    void RefreshLanguage() override;
    void DrawBackGround(wxDC* dc) override;
    wxString GetIniSection() override { return wxT("StatusBar"); }
    virtual void CreateChildren() {}

private:
    std::shared_ptr<mvx::StatusLine> m_line;
    int m_corner = 4;
    int m_textX = 10;
    int m_textY = 1;
};
