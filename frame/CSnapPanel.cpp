/*
 * Builds the snapshot page. The constructor creates a read-only folder field, a caption and two
 * buttons, then stacks them in a vertical sizer, with the buttons in a right-aligned row under the
 * field. The field starts with GetSnapPath, which also makes the folder. The buttons carry the
 * page's two IDs for whoever handles their clicks.
 */
#include "frame/CSnapPanel.h"

#include "app/CAppPref.h"
#include "app/QVOLanguage.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

CSnapPanel::CSnapPanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER)
{
    CreateChildren();
    // Placing must follow creation, since the sizer adds the child pointers that CreateChildren
    // sets.
    PlaceChildren();
}

wxString CSnapPanel::GetSnapPath()
{
    const wxString folder = g_pref.GetString(wxT("SnapPath"), wxT("Preferences"),
                                             wxGetUserHome() + wxT("/Pictures/") + g_pref.GetAppName());
    if (!wxFileName::DirExists(folder)) {
        wxLogNull quiet;  // a folder that cannot be made is refused when it is used
        // wxPATH_MKDIR_FULL also makes any missing parent folders. The result is not checked, so
        // the path is returned whether or not it now exists.
        wxFileName::Mkdir(folder, 0777, wxPATH_MKDIR_FULL);
    }
    return folder;
}

void CSnapPanel::CreateChildren()
{
    m_folder = new wxTextCtrl(this, wxID_ANY, GetSnapPath(), wxDefaultPosition, wxSize(440, -1), wxTE_READONLY);
    m_browse = new wxButton(this, ID_PREF_SNAP_BROWSE, g_language.GetString(717));
    m_open = new wxButton(this, ID_PREF_SNAP_OPEN, g_language.GetDialogString(1023));
    m_caption = new wxStaticText(this, wxID_ANY, g_language.GetString(716));
}

void CSnapPanel::PlaceChildren()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(40);
    sizer->Add(m_caption);
    sizer->AddSpacer(15);
    sizer->Add(m_folder);
    sizer->AddSpacer(15);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(10);
    row->Add(m_browse);
    row->AddSpacer(3);
    row->Add(m_open);
    sizer->Add(row, 0, wxALIGN_RIGHT);
    sizer->AddSpacer(70);
    SetSizer(sizer);
}
