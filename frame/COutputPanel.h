// The output-folder strip of the main window: a read-only box with the
// folder the queue writes to ("OutputDir"), a Browse button that chooses
// another (disabled while the queue converts) and an Open button that shows
// the folder in the desktop's file manager.
//
// The folder is not made when the window opens (a remembered folder on a
// drive that is not mounted must not appear on the system disk): the box
// shows a missing folder as such, and the folder is made when a conversion
// starts. The strip is as tall as the toolkit's controls need.
//
// Threads: GUI thread only.
#pragma once

#include "ui/CSkinPanel.h"

class wxButton;
class wxStaticText;
class wxTextCtrl;
class wxUpdateUIEvent;

enum {
    ID_OUTPUT_PATH = 1020,
    ID_OUTPUT_BROWSE = 1021,
    ID_OUTPUT_OPEN = 1023,
    ID_OUTPUT_STATUS = 1031,
    ID_OUTPUT_CAPTION = 1033,
};

class COutputPanel : public CSkinPanel {
public:
    explicit COutputPanel(wxWindow* parent);
    ~COutputPanel() override;

    void CreateChildren();
    void PlaceChildren() override;
    bool LoadSkin(const wxString& folder) override { return CSkinPanel::LoadSkin(folder); }
    void RefreshLanguage() override;
    void DrawBackGround(wxDC* dc) override;
    wxString GetIniSection() override { return wxT("OutputPanel"); }

    // Stores the box's folder as "OutputDir".
    void SaveOutputDir();
    wxString GetOutputDir() const;

    // Makes the box's folder when it is missing; on failure tells the user
    // in one message and returns false.
    bool MakeOutputFolder();
    // Whether the box shows its folder as missing.
    bool ShowsMissing() const { return m_missing; }
    // The strip's height that shows its controls whole: at least the
    // skin's, more when the toolkit's controls are taller.
    int GetNeededHeight(int skinHeight) const;

    void OnBrowse(wxCommandEvent& event);
    void OnUpdateBrowse(wxUpdateUIEvent& event);
    void OnOpen(wxCommandEvent& event);

    wxTextCtrl* GetPathBox() const { return m_path; }
    wxButton* GetBrowseButton() const { return m_browse; }
    wxButton* GetOpenButton() const { return m_open; }

private:
    // Shows whether the folder in the box exists (colour and tip).
    void ShowFolderState(bool force = false);
    int ControlHeight() const;

    wxButton* m_browse = nullptr;     // child windows, owned by the panel
    wxButton* m_open = nullptr;
    wxStaticText* m_caption = nullptr;
    wxTextCtrl* m_status = nullptr;
    wxTextCtrl* m_path = nullptr;
    int m_corner = 4;
    int m_left = 0;
    int m_top = 0;
    int m_hspacing = 0;
    int m_vspacing = 0;
    int m_right = 0;
    bool m_missing = false;

    wxDECLARE_EVENT_TABLE();
};
