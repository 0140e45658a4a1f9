// The profiles page of the preferences: one ticked item per profile file;
// every change rewrites preferences.ini with the ticked profiles' file names,
// so the side bar offers only those.
//
// Threads: GUI thread only.
#pragma once

#include "frame/ProfileCatalog.h"

#include <wx/panel.h>

class wxButton;
class wxCheckListBox;
class wxStaticText;

enum { ID_PREF_SELECT_ALL = 1080, ID_PREF_UNSELECT_ALL = 1081 };

class CAdvancePanel : public wxPanel {
public:
    explicit CAdvancePanel(wxWindow* parent);

    void CreateChildren();
    void PlaceChildren();
    // Lists the profile files, ticked as preferences.ini says.
    void InitListBox();
    // The index of the item whose profile file is named `name`; -1 if none.
    int FindProfile(const wxString& name) const;

    void OnCheckProfile(wxCommandEvent& event);
    void OnSelAll(wxCommandEvent& event);
    void OnUnselAll(wxCommandEvent& event);

    // After a change that left nothing ticked: says so and returns true.
    bool IsNoneProfileChecked() const;
    bool IsChanged() const { return m_changed; }

    wxCheckListBox* GetList() const { return m_list; }

private:
    void WriteList();

    wxStaticText* m_caption = nullptr;  // child windows, owned by the page
    wxCheckListBox* m_list = nullptr;
    wxButton* m_selectAll = nullptr;
    wxButton* m_unselectAll = nullptr;
    mvx::LoadedProfiles m_profiles;     // one per list item, in list order
    int m_writtenCount = 0;
    bool m_changed = false;

    wxDECLARE_EVENT_TABLE();
};
