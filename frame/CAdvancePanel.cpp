/*
 * Lists every profile file in the bundle's profile folder as a ticked item on the profiles page of
 * the preferences. m_profiles holds one loaded profile per item, in the same order, which is how
 * item indexes map back to files. InitListBox ticks items from the saved whitelist. Every tick,
 * select-all or unselect-all goes through WriteList, which rewrites the whitelist with the ticked
 * file names and records m_changed and m_writtenCount. IsNoneProfileChecked reads those two fields
 * to warn when the user's changes left nothing ticked.
 */
#include "frame/CAdvancePanel.h"

#include "app/CAppPref.h"
#include "app/ProfileWhitelist.h"
#include "app/QVOLanguage.h"
#include "ui/MessageBox.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

wxBEGIN_EVENT_TABLE(CAdvancePanel, wxPanel)
    EVT_CHECKLISTBOX(wxID_ANY, CAdvancePanel::OnCheckProfile)
    EVT_BUTTON(ID_PREF_SELECT_ALL, CAdvancePanel::OnSelAll)
    EVT_BUTTON(ID_PREF_UNSELECT_ALL, CAdvancePanel::OnUnselAll)
wxEND_EVENT_TABLE()

CAdvancePanel::CAdvancePanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER)
{
    CreateChildren();
    PlaceChildren();
}

void CAdvancePanel::CreateChildren()
{
    wxString caption = g_language.GetString(718);
    // The language string holds line breaks as a literal backslash-n, which becomes a real newline
    // here.
    caption.Replace(wxT("\\n"), wxT("\n"));
    m_caption = new wxStaticText(this, wxID_ANY, caption);
    m_list = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, wxSize(440, 250));
    m_selectAll = new wxButton(this, ID_PREF_SELECT_ALL, g_language.GetString(719));
    m_unselectAll = new wxButton(this, ID_PREF_UNSELECT_ALL, g_language.GetString(720));
    InitListBox();
}

void CAdvancePanel::InitListBox()
{
    m_list->Clear();
    m_profiles = mvx::LoadProfileFolder(g_pref.GetAppBuddleDir() + wxT("/profile"));
    for (const auto& profile : m_profiles)
        m_list->Append(profile->GetProfileName(false));

    wxArrayString lines;
    // An unreadable whitelist counts as an empty one.
    if (!mvx::ReadProfileWhitelist(lines))
        lines.clear();
    // Ticked as the side bar shows them: a list naming no existing profile
    // file shows every profile.
    const mvx::ShownChoice choice = mvx::ShownProfiles(m_profiles, lines);
    for (size_t i = 0; i < m_profiles.size(); ++i)
        m_list->Check(static_cast<unsigned>(i), choice.shown[i]);
    // A whitelist that names no existing file counts as nothing written.
    m_writtenCount = choice.stale ? 0 : static_cast<int>(lines.size());
}

void CAdvancePanel::PlaceChildren()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_caption);
    sizer->AddSpacer(10);
    sizer->Add(m_list);
    sizer->AddSpacer(15);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_selectAll);
    row->AddSpacer(5);
    row->Add(m_unselectAll);
    row->AddSpacer(10);
    sizer->Add(row, 0, wxALIGN_RIGHT);
    sizer->AddSpacer(15);
    SetSizer(sizer);
}

int CAdvancePanel::FindProfile(const wxString& name) const
{
    for (size_t i = 0; i < m_profiles.size(); ++i) {
        // Matching is by the name ProfileFileName derives from the file, not by the display name.
        // The first match wins.
        if (mvx::ProfileFileName(m_profiles[i]->GetFilename()) == name)
            return static_cast<int>(i);
    }
    return -1;
}

void CAdvancePanel::WriteList()
{
    // Any write marks the page changed, even if the ticks end up as before.
    m_changed = true;
    wxArrayString lines;
    for (size_t i = 0; i < m_profiles.size(); ++i) {
        if (m_list->IsChecked(static_cast<unsigned>(i)))
            lines.Add(mvx::ProfileFileName(m_profiles[i]->GetFilename()));
    }
    mvx::WriteProfileWhitelist(lines);
    m_writtenCount = static_cast<int>(lines.size());
}

void CAdvancePanel::OnCheckProfile(wxCommandEvent&)
{
    WriteList();
}

void CAdvancePanel::OnSelAll(wxCommandEvent&)
{
    // Check raises no check-list event, so the whitelist is written once, after the loop.
    for (unsigned i = 0; i < m_list->GetCount(); ++i)
        m_list->Check(i, true);
    WriteList();
}

void CAdvancePanel::OnUnselAll(wxCommandEvent&)
{
    for (unsigned i = 0; i < m_list->GetCount(); ++i)
        m_list->Check(i, false);
    WriteList();
}

bool CAdvancePanel::IsNoneProfileChecked() const
{
    // An untouched page, or a change that left any item ticked, returns false and shows nothing.
    // For example, Unselect All writes 0 names and leads to the message.
    if (!m_changed || m_writtenCount > 0)
        return false;
    mvx::MessageBox(g_language.GetString(757), wxT("Message"), wxOK | wxCENTRE);
    return true;
}
