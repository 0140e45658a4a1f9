// The base of every skinned panel: a panel that is also a skinnable object.
// It reads its margins and its background picture's name from its own
// section of the current skin's INI at every skin load and paints its whole
// background itself; subclasses lay out, paint and relabel through the
// virtual hooks below.
//
// The background is painted from the paint event (GTK 3 sends panels with a
// custom background no erase events), and the whole panel is repainted on
// resize. A subclass constructor registers itself with g_skinMgr; its picture
// arrives with the next skin load.
//
// Threads: GUI thread only.
#pragma once

#include "ui/CSkinInfo.h"
#include "ui/CSkinItem.h"

#include <wx/panel.h>

#include <memory>

class AButton;

class CSkinPanel : public wxPanel, public CSkinItem {
public:
    CSkinPanel(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize);
    ~CSkinPanel() override;

    // Hooks.
    virtual void PlaceChildren() {}
    // Reloads the skin information from g_skinMgr's current folder, the
    // spacing and the picture name from GetIniSection(), then the picture.
    bool LoadSkin(const wxString& folder) override;
    virtual void RefreshLanguage() {}
    virtual void DrawBackGround(wxDC* /*dc*/) {}
    virtual wxString GetIniSection() { return wxString(); }
    virtual bool GetEnableSizing() { return true; }

    // Standard size handling, then PlaceChildren. Subclasses that want
    // layout on resize bind wxEVT_SIZE to it.
    void OnSize(wxSizeEvent& event);
    // Paints the background on the event's device context when it carries
    // one; otherwise has the panel repainted through its paint event (the
    // only place a GTK 3 window may draw).
    void OnErase(wxEraseEvent& event);

    const _SpacingInfo& GetSpacing() const { return m_spacing; }
    // The colour of text drawn on this panel's picture: the skin's, made
    // readable on the picture, whatever the desktop's theme. Static texts
    // among the panel's children take it at every skin load, and painters
    // find it set on the device context they are given.
    const wxColour& GetSkinTextColour() const { return m_textColour; }
    const CSkinInfo& GetSkinInfo() const { return m_skinInfo; }
    // The panel's own section's "BgMode": 0 paints the background picture.
    int GetBgMode() { return m_skinInfo.GetInt(wxT("BgMode"), 0, GetIniSection()); }

    // Operations kept for completeness; nothing in the system calls them.
    bool IsTitleBarVisible() const { return false; }
    void SetTitleBarVisible(bool, bool) {}
    void SetMenuBar(unsigned int) {}
    void SetMenu(unsigned int) {}
    void SetMenuBackground(unsigned int) {}
    void SetBackground(unsigned int) {}
    void DoUpdateControls() {}
    void CloseMenu() {}
    void GetMenuBarRect(wxRect&) {}
    void GetTitleBarRect(wxRect&) {}
    void GetChildrenRect(wxRect&) {}
    void AddChildDialog(wxWindow*) {}
    void ResizeControls() {}
    void GetSkinClientRect(wxRect*) {}
    void DrawSizingFrame(wxRect*, wxRect*) {}
    wxSize GetDlgItemMaxSize(unsigned int) { return wxSize(0, 0); }
    wxRect GetDlgItemRect(unsigned int) { return wxRect(0, 0, 0, 0); }
    wxPoint GetTopLeft(wxWindow*) { return wxPoint(0, 0); }
    wxPoint GetBottomRight(wxWindow*) { return wxPoint(0, 0); }
    bool IsInSizeBorder(wxPoint) { return false; }
    bool LoadButtonSkin(AButton&, wxString, wxString, wxString, wxString, wxString, bool) { return true; }
    bool LineupControls(wxRect*, int, int, wxWindow*, wxWindow*) { return true; }
    void InitVars();
    // Loads the spare picture from file, replacing the one held.
    void SetBackGround(const wxString& file);

protected:
    // For classes that build their window later (or never).
    CSkinPanel();

    CSkinInfo m_skinInfo;
    _SpacingInfo m_spacing;
    // When set and no background picture is loaded, the panel is filled with
    // m_solidColour instead of being painted. Nothing sets it.
    bool m_bSolidColour = false;
    wxColour m_solidColour;
    std::unique_ptr<wxBitmap> m_pSpareBitmap;

private:
    wxColour m_textColour{*wxBLACK};

private:
    void InitMembers();
    void PaintBackground(wxDC& dc);
    void ApplyTextColour();
    void OnPaint(wxPaintEvent& event);

    wxDECLARE_EVENT_TABLE();
};

// A skinned child panel with sizing disabled; nothing creates one.
class CChildPanel : public CSkinPanel {
public:
    CChildPanel() = default;
    bool GetEnableSizing() override { return false; }
    virtual void Init() {}
    // A separate operation taking the folder by value; it hides, and does
    // not override, the base's LoadSkin.
    virtual bool LoadSkin(wxString /*folder*/) { return false; }

private:
    int m_first = 0;
    int m_second = 0;
};
