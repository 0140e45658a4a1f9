/*
 * Runs the main window's side bar for conversion profiles. The constructor builds two tabs, the
 * profile combo, two quality combos, the output name box, their labels and a hidden option grid.
 * InitProfile then fills the combo from the bundle's profile folder, filtered by the whitelist,
 * appends a last custom entry and makes the remembered profile current. Choosing an entry makes
 * that profile the queue's current profile. RefreshProfileList fills the quality combos and the
 * name from m_shown, which holds either the selected queue rows' profiles or the current one.
 * Edits are written back into those profiles, and Locked turns editing off while anything is
 * converting.
 */
#include "frame/CPropfileSet.h"

#include "app/CAppPref.h"
#include "app/CProfile.h"
#include "app/ProfileWhitelist.h"
#include "app/QVOLanguage.h"
#include "frame/CAdvPropCtrl.h"
#include "frame/CMainFrame.h"
#include "frame/CMediaListWnd.h"
#include "frame/InputRules.h"
#include "frame/PreferencesCommand.h"
#include "frame/QueueEvents.h"
#include "frame/ValueAsker.h"
#include "ui/AButton.h"
#include "ui/CLogWnd.h"
#include "ui/CSkinMgr.h"
#include "ui/NineSlice.h"
#include "ui/MessageBox.h"

#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// Size of each tab button; the advance tab is placed flush with the right edge.
const int kTabWidth = 112;
const int kTabHeight = 30;
const int kTabLabelAlign = wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL;
// Text of the last entry; the entry is recognised by its missing client data, not by this text.
const wxChar* const kCustomEntry = wxT("Custom...");
// Profile name searched for when no profile has been remembered.
const wxChar* const kDefaultProfile = wxT("iPod");

// Language texts.
enum : unsigned {
    // Language text ids passed to Str.
    kTextProfile = 703,
    kTextVideoQuality = 704,
    kTextAudioQuality = 705,
    kTextOutputName = 706,
    kTextVideo = 708,
    kTextAudio = 709,
    kTextGeneralTab = 711,
    kTextVideoComment = 732,
    kTextAudioComment = 733,
    kTextAdvanceTab = 760,
    kTextCustom = 780,
    kTextBadOutputName = 913,
    kTextStaleWhitelist = 914,
};

wxString Str(unsigned id) { return g_language.GetString(id); }

// Puts a line into the main window's log once it exists (the side bar is
// built before the log window).
void TellLog(wxWindow* from, const wxString& line)
{
    // CallAfter defers the work until pending events are done; if there is still no main frame or
    // log window then, the line is dropped.
    from->CallAfter([line] {
        CMainFrame* frame = GetMainFrm();
        if (frame && frame->GetLogWnd()) {
            frame->GetLogWnd()->AddLog(line);
            frame->GetLogWnd()->ShowLog();
        }
    });
}

} // namespace

// Size events go to the base panel's handler; moves get their own handler so that children are
// placed again.
wxBEGIN_EVENT_TABLE(CPropfileSet, CSkinPanel)
    EVT_SIZE(CSkinPanel::OnSize)
    EVT_MOVE(CPropfileSet::OnMove)
    EVT_COMBOBOX(ID_AUDIO_QUALITY, CPropfileSet::OnAudioQualityChange)
    EVT_COMBOBOX(ID_VIDEO_QUALITY, CPropfileSet::OnVideoQualityChange)
    EVT_BUTTON(ID_TAB_GENERAL, CPropfileSet::OnGeneral)
    EVT_BUTTON(ID_TAB_ADVANCE, CPropfileSet::OnAdvance)
    EVT_COMBOBOX(ID_PROFILE_LIST, CPropfileSet::OnCbnSelchangeProfile)
    EVT_TEXT(ID_PROFILE_OUTPUT_NAME, CPropfileSet::OnChangePath)
    EVT_COMMAND(wxID_ANY, wxEVT_ENCODING_STATE_CHANGED, CPropfileSet::OnEncodingStateChanged)
wxEND_EVENT_TABLE()

CPropfileSet::CPropfileSet(wxWindow* parent) : CSkinPanel(parent, ID_PROFILE_PANEL)
{
    CreateChildren();
    PlaceChildren();
    g_skinMgr.AddItem(this);
}

// The main frame destroys its queue panel, which points at our current
// profile, before its other children.
CPropfileSet::~CPropfileSet() = default;

CMediaListWnd* CPropfileSet::Queue() const
{
    // Null when there is no main frame; every caller checks for that.
    CMainFrame* frame = GetMainFrm();
    return frame ? frame->GetQueuePanel() : nullptr;
}

// ---- children and layout --------------------------------------------------

void CPropfileSet::CreateChildren()
{
    m_tabGeneral = new AButton(this, ID_TAB_GENERAL, wxPoint(0, 0), wxSize(kTabWidth, kTabHeight), false);
    m_tabAdvance = new AButton(this, ID_TAB_ADVANCE, wxPoint(0, 0), wxSize(kTabWidth, kTabHeight), false);
    m_tabAdvance->SetLabel(Str(kTextAdvanceTab), kTabLabelAlign);
    m_tabGeneral->SetLabel(Str(kTextGeneralTab), kTabLabelAlign);
    m_tabAdvance->SetLabelPadding(8);
    m_tabGeneral->SetLabelPadding(8);

    const long readOnly = wxCB_READONLY;
    // Read-only combos accept only listed entries, so custom values come in through each list's
    // last entry.
    m_profileList = new wxComboBox(this, ID_PROFILE_LIST, wxEmptyString, wxPoint(0, 0), wxDefaultSize, 0, nullptr, readOnly);
    m_audio = new wxComboBox(this, ID_AUDIO_QUALITY, wxEmptyString, wxPoint(0, 0), wxDefaultSize, 0, nullptr, readOnly);
    m_video = new wxComboBox(this, ID_VIDEO_QUALITY, wxEmptyString, wxPoint(0, 0), wxDefaultSize, 0, nullptr, readOnly);
    m_outputName = new wxTextCtrl(this, ID_PROFILE_OUTPUT_NAME, wxEmptyString, wxPoint(0, 0), wxDefaultSize, 0);
    // Losing focus with an empty name box restores the last good name.
    m_outputName->Bind(wxEVT_KILL_FOCUS, &CPropfileSet::OnNameFocusLost, this);

    // A regular weight: the light faces of the desktop's fonts are too thin
    // to read at this size.
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPointSize(11);
    const unsigned texts[4] = {kTextProfile, kTextVideoQuality, kTextAudioQuality, kTextOutputName};
    for (size_t i = 0; i < m_labels.size(); ++i) {
        m_labels[i] = new wxStaticText(this, wxID_ANY, Str(texts[i]));
        m_labels[i]->SetFont(font);
    }

    // The two unused slots stay null; ShowTab and OnEncodingStateChanged skip the nulls.
    m_generalControls = {m_profileList, m_video, m_audio, m_outputName,
                         m_labels[0], m_labels[1], m_labels[2], m_labels[3], nullptr, nullptr};

    m_grid = new CAdvPropCtrl(this);
    // Hidden because the general tab (m_tab 0) is shown first.
    m_grid->Hide();
    m_advanceControls = {m_grid};

    // InitProfile needs the combos, the labels and the grid to exist already.
    InitProfile();
}

void CPropfileSet::PlaceChildren()
{
    // Size events can arrive before CreateChildren has run.
    if (!m_tabAdvance)
        return;
    const wxSize client = GetClientSize();
    const int W = client.GetWidth();
    const int H = client.GetHeight();
    const int x = m_leftMargin;
    // Kept at least 1 pixel wide in a panel narrower than both margins.
    const int width = std::max(W - 2 * m_leftMargin, 1);
    m_tabGeneral->Move(0, 0);
    m_tabAdvance->Move(W - m_tabAdvance->GetSize().GetWidth(), 0);

    // Rows of label and control at fixed steps; GTK's controls can be taller
    // than a step, so a row never starts above the end of the one before.
    const int offsets[4] = {0, 70, 125, 195};
    wxWindow* controls[4] = {m_profileList, m_video, m_audio, m_outputName};
    int next = 0;
    for (int i = 0; i < 4; ++i) {
        const int labelY = std::max(m_topMargin + m_tabGeneral->GetSize().GetHeight() + offsets[i], next);
        // The label's own size: its font and text may have changed.
        m_labels[i]->InvalidateBestSize();
        const wxSize label = m_labels[i]->GetBestSize();
        m_labels[i]->SetSize(x, labelY, label.GetWidth(), label.GetHeight());
        // The control starts 20 pixels below the label's top, or 2 pixels below its bottom if the
        // label is taller than 18.
        const int controlY = std::max(labelY + 20, labelY + label.GetHeight() + 2);
        const int height = controls[i]->GetBestSize().GetHeight();
        controls[i]->SetSize(x, controlY, width, height);
        next = controlY + height + 1;
    }

    const int A = m_tabAdvance->GetSize().GetHeight();
    // The grid fills the panel under the tab band, 1 pixel in from each side.
    m_grid->SetSize(1, A + 2, std::max(W - 2, 1), std::max(H - A - 1, 1));
    Refresh();
}

void CPropfileSet::OnMove(wxMoveEvent& event)
{
    // m_profileList is still null before CreateChildren.
    if (m_profileList)
        PlaceChildren();
    event.Skip();
}

bool CPropfileSet::LoadSkin(const wxString& folder)
{
    const bool result = CSkinPanel::LoadSkin(folder);
    // Tab pictures are reloaded from the new skin, with the selected state taken from m_tab.
    m_tabGeneral->Load2Button(wxT("general"), m_tab == 0);
    m_tabAdvance->Load2Button(wxT("advance"), m_tab == 1);
    return result;
}

void CPropfileSet::DrawBackGround(wxDC* dc)
{
    const wxBitmap* picture = GetSkinBitmap();
    // Nothing is drawn without a usable picture or when the background mode is other than 0.
    if (!picture || !picture->IsOk() || GetBgMode() != 0)
        return;
    mvx::PaintNineSliceStrip(*dc, *picture, GetClientSize(), m_corner);
}

void CPropfileSet::RefreshLanguage()
{
    // Rebuilds the entry texts from the same profiles, keeping the selection where it is.
    RefillProfile();
    m_grid->RefreshLanguage();
    const unsigned texts[4] = {kTextProfile, kTextVideoQuality, kTextAudioQuality, kTextOutputName};
    for (size_t i = 0; i < m_labels.size(); ++i)
        m_labels[i]->SetLabel(Str(texts[i]));
    m_tabAdvance->SetLabel(Str(kTextAdvanceTab), kTabLabelAlign);
    m_tabGeneral->SetLabel(Str(kTextGeneralTab), kTabLabelAlign);
    PlaceChildren();
    // Refills the quality combos, whose custom entry text depends on the language.
    ShowQueueSelection();
    Refresh();
}

// ---- the profile list -----------------------------------------------------

wxString CPropfileSet::EntryText(const CProfile& profile) const
{
    // A profile named "MP4" with extension "mp4" gives "MP4  (*.mp4)".
    return profile.GetProfileName(false) + wxT("  (*.") + profile.GetDefExt() + wxT(")");
}

CProfile* CPropfileSet::EntryProfile(int index) const
{
    if (index < 0 || index >= ProfileEntryCount())
        return nullptr;
    // The client data is the profile pointer given to Append in FillProfile or RefillProfile.
    return static_cast<CProfile*>(m_profileList->GetClientData(index));
}

int CPropfileSet::ProfileEntryCount() const
{
    // Every entry but the last, "Custom...", carries a profile.
    const int count = static_cast<int>(m_profileList->GetCount());
    // Five entries, the last without data, give 4; an empty list gives 0. A list with no custom
    // entry yet, as during FillProfile, counts every entry.
    return count > 0 && !m_profileList->GetClientData(count - 1) ? count - 1 : count;
}

void CPropfileSet::LoadUserProfile()
{
    // A missing file means every profile, as an empty one does.
    m_whitelist.clear();
    // Cleared first so that reading again does not add to the old names.
    mvx::ReadProfileWhitelist(m_whitelist);
}

int CPropfileSet::FillProfile()
{
    m_profileList->Clear();
    mvx::LoadedProfiles profiles = mvx::LoadProfileFolder(g_pref.GetAppBuddleDir() + wxT("/profile"));
    const mvx::ShownChoice choice = mvx::ShownProfiles(profiles, m_whitelist);
    // A stale whitelist is reported in the log once the log window exists.
    if (choice.stale)
        TellLog(this, Str(kTextStaleWhitelist));
    int count = 0;
    for (size_t i = 0; i < profiles.size(); ++i) {
        if (!choice.shown[i])
            continue;
        // The entry's client data points at a profile that m_loaded keeps alive.
        m_profileList->Append(EntryText(*profiles[i]), profiles[i].get());
        ++count;
    }
    // Entries of an earlier fill may still be the queue's or the grid's
    // profile: keep them all.
    for (auto& profile : profiles)
        m_loaded.push_back(std::move(profile));
    return count;
}

int CPropfileSet::FindProfile(const wxString& name, bool partial) const
{
    // Only the partial search ignores case: "mp4" partially matches "MP4 HD", but an exact search
    // for it finds neither "MP4" nor "MP4 HD".
    const wxString wanted = name.Lower();
    for (int i = 0; i < ProfileEntryCount(); ++i) {
        // The same form of the name that MakeCurrent stores as "last_profile".
        const wxString entry = EntryProfile(i)->GetProfileName(true);
        if (partial ? entry.Lower().Contains(wanted) : entry == name)
            return i;
    }
    return -1;
}

void CPropfileSet::InitProfile()
{
    m_profileList->Clear();
    LoadUserProfile();
    if (FillProfile() > 0) {
        wxString saved = g_pref.GetString(wxT("last_profile"), wxT("Preferences"), wxEmptyString);
        if (saved.empty())
            saved = kDefaultProfile;
        // The exact name first: a saved "MP4" must not pick "MP4 HD".
        int index = FindProfile(saved, false);
        if (index < 0)
            index = FindProfile(saved, true);
        // With no match at all, the first entry is chosen.
        m_chosen = std::max(index, 0);
        m_profileList->SetSelection(m_chosen);
    } else {
        // Nothing to offer: the queue has no profile and adds no files.
        m_chosen = 0;
        m_current = nullptr;
        if (CMediaListWnd* queue = Queue())
            queue->SetProfile(nullptr);
        GridShow(nullptr);
    }
    // The custom entry is always last, even with no profiles, where it is entry 0 and
    // ProfileEntryCount gives 0.
    m_profileList->Append(kCustomEntry);
    // False: startup does not hand the profile to the selected queue rows. With no profiles, no
    // entry is selected, EntryProfile gives null and nothing changes here.
    UseSelectedEntry(false);
    // With no current profile, the quality combos and the name box are emptied and disabled.
    if (!m_current)
        RefreshProfileList(nullptr);
}

void CPropfileSet::RefillProfile()
{
    // Read before Clear; a selected custom entry is out of range below and falls back to entry 0.
    const int selected = m_profileList->GetSelection();
    std::vector<CProfile*> profiles;
    for (int i = 0; i < ProfileEntryCount(); ++i)
        profiles.push_back(EntryProfile(i));
    m_profileList->Clear();
    for (CProfile* profile : profiles)
        m_profileList->Append(EntryText(*profile), profile);
    if (!profiles.empty())
        m_profileList->SetSelection(selected >= 0 && selected < static_cast<int>(profiles.size()) ? selected : 0);
    m_profileList->Append(kCustomEntry);
}

void CPropfileSet::OnCbnSelchangeProfile(wxCommandEvent&)
{
    UseSelectedEntry(true);
}

void CPropfileSet::UseSelectedEntry(bool toSelectedRows)
{
    const int selection = m_profileList->GetSelection();
    // Only the last entry is the custom one, whatever a profile is named.
    if (selection >= 0 && selection == ProfileEntryCount()) {
        // Afterwards the previous entry is selected again if it is still in range, so the custom
        // entry never stays selected.
        mvx::ShowPreferences(this, mvx::kPreferencesProfilePage);
        if (m_chosen < ProfileEntryCount())
            m_profileList->SetSelection(m_chosen);
        return;
    }
    CProfile* profile = EntryProfile(selection);
    if (!profile)
        return;
    m_chosen = selection;
    GridShow(profile);
    // Only the user's own choice is given to the selected rows.
    if (CMediaListWnd* queue = Queue(); queue && toSelectedRows)
        queue->SetProfile(profile);
    MakeCurrent(profile);
    ShowQueueSelection();
}

void CPropfileSet::MakeCurrent(CProfile* profile)
{
    // Expects a non-null profile, which it dereferences below.
    m_current = profile;
    if (CMediaListWnd* queue = Queue())
        queue->SetCurrentProfile(profile);
    const wxString name = profile->GetProfileName(true);
    // The preference is written only when the name differs.
    if (g_pref.GetString(wxT("last_profile"), wxT("Preferences"), wxEmptyString) != name)
        g_pref.PutString(wxT("last_profile"), name, wxT("Preferences"));
}

void CPropfileSet::ShowQueueSelection()
{
    ProfileList selected;
    // Without a queue the list stays empty, and the current profile is shown.
    if (CMediaListWnd* queue = Queue())
        queue->GetProfileList(selected);
    RefreshProfileList(&selected);
}

// ---- showing profiles -----------------------------------------------------

void CPropfileSet::RefreshProfileList(const ProfileList* given)
{
    // The profile list and its labels are disabled while locked.
    const bool locked = Locked();
    m_profileList->Enable(!locked);
    for (wxStaticText* label : m_labels)
        if (label)
            label->Enable(!locked);
    if (given && given->empty()) {
        // Nothing selected: the list shows the profile new rows take. A row
        // selected until now may have left its own profile shown there; it
        // is then the current one, the queue's and the remembered one too,
        // so that what is added is what the list shows.
        const int shown = m_profileList->GetSelection();
        if (CProfile* profile = EntryProfile(shown); profile && profile != m_current) {
            m_chosen = shown;
            MakeCurrent(profile);
        }
        GridShow(m_current);
        // From here on this case is handled like a null list, so the quality combos and the name
        // box stay disabled.
        given = nullptr;
    } else if (given) {
        // The profiles of several selected rows go to the grid together.
        GridShowList(*given);
    }
    GridReadOnly(locked);
    // m_shown becomes the given list, else the current profile alone, else empty.
    if (given)
        m_shown = *given;
    else if (m_current)
        m_shown = ProfileList{m_current};
    else
        m_shown.clear();

    // With nothing to show, the quality combos and name box are emptied and disabled.
    if (m_shown.empty()) {
        for (wxWindow* control : {static_cast<wxWindow*>(m_video), static_cast<wxWindow*>(m_audio),
                                  static_cast<wxWindow*>(m_outputName)})
            control->Disable();
        m_video->Clear();
        m_audio->Clear();
        m_outputName->ChangeValue(wxEmptyString);
        return;
    }

    CProfile* first = m_shown.front();
    // The combo follows the shown profile only for zero or one given profile; with several, its
    // selection is left alone.
    if (!given || given->size() <= 1) {
        const int entry = FindProfile(first->GetProfileName(true), false);
        if (entry >= 0)
            m_profileList->SetSelection(entry);
    }
    // The last argument makes the quality combos editable only for a given list.
    FillQuality(m_video, wxT("b"), m_videoIndex, given != nullptr);
    FillQuality(m_audio, wxT("ab"), m_audioIndex, given != nullptr);
    // The first profile's name, also the one restored when a typed name is rejected or left empty.
    m_lastGoodName = first->GetOutputName();
    m_outputName->ChangeValue(m_lastGoodName);
    // Editable only when exactly one row's profile is shown and nothing is locked.
    m_outputName->Enable(given && given->size() == 1 && !locked);
    Refresh();
}

void CPropfileSet::FillQuality(wxComboBox* combo, const wxString& option, int& index, bool given)
{
    combo->Clear();
    CProfile* first = m_shown.front();
    wxArrayString values;
    // Values are gathered from every shown profile.
    CProfile::ListGetArrayVal(m_shown, option, values);
    // The first profile's value, or its default when it has none, is the one selected.
    wxString current = first->GetVal(option);
    if (current.empty())
        current = first->GetDefVal(option);
    combo->Enable(!values.empty() && given && !Locked());
    const wxString custom = Str(kTextCustom);
    // The last entry is always the custom prompt, with a fallback text when the language has none.
    values.Add(custom.empty() ? wxString(wxT("Custom (...)")) : custom + wxT(" (...)"));
    combo->Append(values);
    int selection = combo->FindString(current, true);
    // A value missing from the list is put at the top: values "500k" and "1000k" with current
    // "800k" give "800k", "500k", "1000k", then the custom entry, with selection 0.
    if (selection == wxNOT_FOUND) {
        combo->Insert(current, 0);
        selection = 0;
    }
    combo->SetSelection(selection);
    // Remembered so that a cancelled custom entry can restore it.
    index = selection;
}

void CPropfileSet::ChangeQuality(wxComboBox* combo, const wxString& option, int& index, unsigned label,
                                 unsigned comment)
{
    wxString value = combo->GetStringSelection();
    const int last = static_cast<int>(combo->GetCount()) - 1;
    // The last entry asks the user for a value instead of selecting itself.
    if (combo->GetSelection() == last) {
        wxString entered;
        // On cancel, or an empty answer, the previous selection comes back and nothing is written.
        if (!mvx::AskValue(this, option, Str(label), Str(comment), entered) || entered.empty()) {
            combo->SetSelection(index);
            return;
        }
        value = entered;
        int existing = combo->FindString(value, true);
        // A typed text equal to the custom entry's own text is inserted as a new value rather than
        // selecting the prompt.
        if (existing == wxNOT_FOUND || existing == last) {
            combo->Insert(value, 0);
            existing = 0;
        }
        combo->SetSelection(existing);
    }
    index = combo->GetSelection();
    // The value is written to every shown profile.
    CProfile::ListSetVal(m_shown, option, value);
    Refresh();
}

void CPropfileSet::OnVideoQualityChange(wxCommandEvent&)
{
    ChangeQuality(m_video, wxT("b"), m_videoIndex, kTextVideo, kTextVideoComment);
}

void CPropfileSet::OnAudioQualityChange(wxCommandEvent&)
{
    ChangeQuality(m_audio, wxT("ab"), m_audioIndex, kTextAudio, kTextAudioComment);
}

// ---- the output name ------------------------------------------------------

void CPropfileSet::OnChangePath(wxCommandEvent& event)
{
    if (m_shown.empty())
        return;
    const wxString name = event.GetString();
    // An empty box is a name being typed: nothing is written until it holds
    // one, and leaving it empty restores the last good name.
    if (name.empty())
        return;
    // An invalid name is thrown away: the box gets back the last good name and a warning is shown.
    if (!mvx::IsValidOutputName(name)) {
        m_outputName->ChangeValue(m_lastGoodName);
        m_outputName->SetInsertionPointEnd();
        mvx::MessageBox(Str(kTextBadOutputName), wxMessageBoxCaptionStr, wxOK | wxICON_WARNING, this);
        return;
    }
    m_lastGoodName = name;
    // Only the first shown profile takes the name; the box is editable only when exactly one is
    // shown.
    m_shown.front()->SetOutputName(name);
}

void CPropfileSet::OnNameFocusLost(wxFocusEvent& event)
{
    // ChangeValue sends no text event, so OnChangePath does not run again.
    if (m_outputName->IsEmpty())
        m_outputName->ChangeValue(m_lastGoodName);
    // Skipped so that the default focus handling still runs.
    event.Skip();
}

// ---- tabs and the busy state ----------------------------------------------

void CPropfileSet::ShowTab(int tab)
{
    m_tab = tab;
    // Refreshes the controls from the queue's selection before they are shown.
    ShowQueueSelection();
    for (wxWindow* control : m_generalControls)
        if (control)
            control->Show(tab == 0);
    for (wxWindow* control : m_advanceControls)
        if (control)
            control->Show(tab == 1);
    m_tabGeneral->Load2Button(wxT("general"), tab == 0);
    m_tabAdvance->Load2Button(wxT("advance"), tab == 1);
    Refresh();
}

void CPropfileSet::OnGeneral(wxCommandEvent&)
{
    ShowTab(0);
}

void CPropfileSet::OnAdvance(wxCommandEvent&)
{
    ShowTab(1);
}

void CPropfileSet::OnEncodingStateChanged(wxCommandEvent& event)
{
    // A nonzero event integer means the queue is converting.
    m_encoding = event.GetInt() != 0;
    const bool locked = Locked();
    for (wxWindow* control : m_generalControls)
        if (control)
            control->Enable(!locked);
    // The grid follows the same lock as the general controls.
    GridReadOnly(locked);
    // Idle again: the quality lists and the name follow the selection's
    // own rules (one item for the name, values to choose from).
    if (!m_encoding)
        ShowQueueSelection();
}

bool CPropfileSet::Locked() const
{
    if (m_encoding)
        return true;
    // A paused row's engine goes on with the profile it was started with
    // when it resumes, so its profile cannot change under it.
    const CMediaListWnd* queue = Queue();
    // Without a queue, no selected row can hold the side bar back.
    return queue && queue->IsSelectedEncoding(false);
}

// ---- the option grid ------------------------------------------------------

void CPropfileSet::GridShow(CProfile* profile)
{
    m_grid->SetProfile(profile);
}

void CPropfileSet::GridShowList(const ProfileList& profiles)
{
    ProfileList copy(profiles);
    m_grid->RefreshProfileList(&copy);
}

void CPropfileSet::GridReadOnly(bool readOnly)
{
    m_grid->SetReadOnly(readOnly);
}
