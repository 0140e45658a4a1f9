// The snapshot page of the preferences: the folder that receives the
// preview's snapshots, with Browse (choose another writable folder) and Open
// (show it in the file manager).
//
// Threads: GUI thread only.
#pragma once

#include <wx/panel.h>

class wxButton;
class wxStaticText;
class wxTextCtrl;

enum { ID_PREF_SNAP_BROWSE = 1109, ID_PREF_SNAP_OPEN = 1113 };

class CSnapPanel : public wxPanel {
public:
    explicit CSnapPanel(wxWindow* parent);

    void CreateChildren();
    void PlaceChildren();

    // "SnapPath", else ~/Pictures/<application name>; the folder is made
    // when missing.
    static wxString GetSnapPath();

    wxTextCtrl* GetFolderField() const { return m_folder; }

private:
    wxTextCtrl* m_folder = nullptr;  // child windows, owned by the page
    wxButton* m_browse = nullptr;
    wxButton* m_open = nullptr;
    wxStaticText* m_caption = nullptr;
};
