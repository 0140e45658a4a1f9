// The modal preferences dialog: three picture tabs switch between the
// general page (engine processes at once), the snapshot page (snapshot
// folder) and the profiles page (which profiles the side bar offers). Every
// change is stored at once; there is no cancel. The caller reads the
// results after the dialog closes.
//
// Threads: GUI thread only.
#pragma once

#include <wx/bitmap.h>
#include <wx/dialog.h>

class AButton;
class CAdvancePanel;
class CGeneralPanel;
class CSnapPanel;
class wxStaticLine;

enum {
    ID_PREF_TAB_GENERAL = 1071,
    ID_PREF_TAB_SNAP = 1072,
    ID_PREF_TAB_PROFILES = 1073,
};

class CPropertyDlg : public wxDialog {
public:
    enum Page { PageGeneral = 0, PageSnap = 1, PageProfiles = 2 };

    CPropertyDlg(wxWindow* parent, int page);

    bool IsOverwrite() const;
    // The process count to use: 1 to 10.
    int GetMaxProgressNum() const;
    // The profiles page changed the list of shown profiles.
    bool IsProfileChanged() const;
    // The page on show.
    int GetPage() const { return m_shown; }

    void OnClose(wxCloseEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnGeneral(wxCommandEvent& event);
    void OnSnap(wxCommandEvent& event);
    void OnAdvance(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnOverwrite(wxCommandEvent& event);
    void OnSetProgressNum(wxCommandEvent& event);

    CGeneralPanel* GetGeneralPage() const { return m_general; }
    CSnapPanel* GetSnapPage() const { return m_snap; }
    CAdvancePanel* GetProfilesPage() const { return m_profiles; }
    // The page's tab button (0 general, 1 snapshot, 2 profiles).
    AButton* GetTab(int page) const { return page >= 0 && page < 3 ? m_tabs[page] : nullptr; }

private:
    void CreateChildren();
    void PlaceChildren();
    // The pages show the background picture through: their captions take
    // the skin's text colour, readable on the picture, not the theme's.
    void ColourPageTexts();
    // Shows one page: title, size, layout and the tab pictures.
    void ShowPage(int page, unsigned title, const wxSize& size);

    int m_requested;
    int m_shown = PageGeneral;
    CGeneralPanel* m_general = nullptr;  // child windows, owned by the dialog
    CSnapPanel* m_snap = nullptr;
    CAdvancePanel* m_profiles = nullptr;
    wxStaticLine* m_separator = nullptr;
    // The skin's picture, painted over the whole dialog at every size.
    wxBitmap m_background;
    wxBitmap m_scaledBackground;
    AButton* m_tabs[3] = {};

    wxDECLARE_EVENT_TABLE();
};
