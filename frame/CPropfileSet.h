// The side bar of the main window: the list of conversion profiles (the
// bundle's profile files that the list of shown profiles lets through, then
// "Custom...", which opens the preferences on their profile page), the video
// and audio quality and the output name of the selected queue items'
// profiles, and a second tab with every option of those profiles. The
// chosen profile becomes the queue's current profile, which new items and
// the selected items take, and is remembered as "last_profile". While the
// queue converts, and while the selection holds a row whose conversion has
// started (a paused one too), the controls are disabled.
//
// Threads: GUI thread only; the queue's busy state arrives as a queued
// wxEVT_ENCODING_STATE_CHANGED event.
#pragma once

#include "app/ProfileList.h"
#include "frame/ProfileCatalog.h"
#include "ui/CSkinPanel.h"

#include <wx/arrstr.h>

#include <array>

class AButton;
class CAdvPropCtrl;
class CMediaListWnd;
class CProfile;
class wxComboBox;
class wxStaticText;
class wxTextCtrl;

enum {
    ID_PROFILE_PANEL = 1062,
    ID_PROFILE_LIST = 1018,
    ID_PROFILE_OUTPUT_NAME = 1020,
    ID_VIDEO_QUALITY = 1054,
    ID_AUDIO_QUALITY = 1056,
    ID_TAB_GENERAL = 1064,
    ID_TAB_ADVANCE = 1065,
};

class CPropfileSet : public CSkinPanel {
public:
    explicit CPropfileSet(wxWindow* parent);
    ~CPropfileSet() override;

    // Skinned-panel hooks.
    void CreateChildren();
    void PlaceChildren() override;
    bool LoadSkin(const wxString& folder) override;
    void RefreshLanguage() override;
    void DrawBackGround(wxDC* dc) override;
    wxString GetIniSection() override { return wxT("SideBar"); }

    // Fills the profile list from the profile folder and preferences.ini,
    // chooses the remembered profile (else one named like "iPod", else the
    // first) and makes it current. Queue items keep the profiles they have.
    void InitProfile();
    // Shows the given profiles (the selected queue items' clones); null or
    // an empty list shows the current profile, read-only.
    void RefreshProfileList(const ProfileList* given);
    // The index of the first entry whose profile's "Name" equals `name`, or
    // with `partial` contains it (ignoring case); -1 when none does.
    int FindProfile(const wxString& name, bool partial) const;

    CProfile* GetCurrentProfile() const { return m_current; }
    const ProfileList& GetShownProfiles() const { return m_shown; }
    bool IsEncoding() const { return m_encoding; }
    int GetTab() const { return m_tab; }

    // Event handlers.
    void OnCbnSelchangeProfile(wxCommandEvent& event);
    void OnVideoQualityChange(wxCommandEvent& event);
    void OnAudioQualityChange(wxCommandEvent& event);
    void OnChangePath(wxCommandEvent& event);
    void OnGeneral(wxCommandEvent& event);
    void OnAdvance(wxCommandEvent& event);
    void OnEncodingStateChanged(wxCommandEvent& event);

    wxComboBox* GetProfileCombo() const { return m_profileList; }
    wxComboBox* GetVideoCombo() const { return m_video; }
    wxComboBox* GetAudioCombo() const { return m_audio; }
    wxTextCtrl* GetOutputNameCtrl() const { return m_outputName; }
    CAdvPropCtrl* GetGridPanel() const { return m_grid; }

private:
    void LoadUserProfile();
    int FillProfile();
    void RefillProfile();
    wxString EntryText(const CProfile& profile) const;
    CProfile* EntryProfile(int index) const;
    int ProfileEntryCount() const;
    void ShowQueueSelection();
    void FillQuality(wxComboBox* combo, const wxString& option, int& index, bool given);
    void ChangeQuality(wxComboBox* combo, const wxString& option, int& index, unsigned label, unsigned comment);
    void ShowTab(int tab);
    // While the queue converts, or while a selected row's engine has started
    // (converting, paused or resuming), the side bar only shows.
    bool Locked() const;
    void OnMove(wxMoveEvent& event);
    void OnNameFocusLost(wxFocusEvent& event);
    CMediaListWnd* Queue() const;

    // The property grid's part.
    // Makes the list's selected entry current; the user's choice
    // (`toSelectedRows`) also gives it to the selected queue rows.
    void UseSelectedEntry(bool toSelectedRows);
    // `profile` becomes the current profile: the one new queue rows take and
    // the one remembered as "last_profile".
    void MakeCurrent(CProfile* profile);
    void GridShow(CProfile* profile);
    void GridShowList(const ProfileList& profiles);
    void GridReadOnly(bool readOnly);

    int m_tab = 0;
    int m_chosen = 0;
    bool m_encoding = false;
    wxArrayString m_whitelist;
    ProfileList m_shown;          // not owned: clones of queue items, or m_current
    mvx::LoadedProfiles m_loaded; // every profile ever listed; they outlive their entries
    CProfile* m_current = nullptr;
    wxString m_lastGoodName;

    AButton* m_tabGeneral = nullptr;  // child windows, owned by the panel
    AButton* m_tabAdvance = nullptr;
    wxComboBox* m_profileList = nullptr;
    wxComboBox* m_audio = nullptr;
    wxComboBox* m_video = nullptr;
    wxTextCtrl* m_outputName = nullptr;
    std::array<wxStaticText*, 4> m_labels{};
    CAdvPropCtrl* m_grid = nullptr;
    std::array<wxWindow*, 10> m_generalControls{};
    std::array<wxWindow*, 10> m_advanceControls{};
    int m_videoIndex = 0;
    int m_audioIndex = 0;
    const int m_leftMargin = 20;
    const int m_topMargin = 20;
    const int m_corner = 5;

    wxDECLARE_EVENT_TABLE();
};
