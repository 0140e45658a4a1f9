// A main frame over a staged bundle for the side bar's tests, with helpers
// that act as the user does: choose an entry of the profile list, select
// queue rows, pick a quality.
#pragma once

#include "app/CAppPref.h"
#include "app/ProfileWhitelist.h"
#include "app/QVOLanguage.h"
#include "frame/CMainFrame.h"
#include "frame/CMediaListCtrl.h"
#include "frame/CMediaListWnd.h"
#include "frame/CPropfileSet.h"
#include "frame/MediaItemData.h"
#include "frame/ProfileCatalog.h"
#include "frame/tests/QueueFixture.h"
#include "tests/fixtures/FixtureGen.h"

#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>

#include <vector>

namespace mvx::test {

// Saves what the window shows as a PNG under build/screenshots/.
inline void SaveScreenshot(wxWindow* window, const std::string& name)
{
    window->Update();
    const wxSize size = window->GetClientSize();
    wxBitmap shot(size.GetWidth(), size.GetHeight());
    wxClientDC from(window);
    wxMemoryDC to(shot);
    to.Blit(0, 0, size.GetWidth(), size.GetHeight(), &from, 0, 0);
    to.SelectObject(wxNullBitmap);
    const wxString folder = wxString::FromUTF8(BuildDir() + "/screenshots");
    wxFileName::Mkdir(folder, 0777, wxPATH_MKDIR_FULL);
    shot.SaveFile(folder + wxT("/") + wxString::FromUTF8(name), wxBITMAP_TYPE_PNG);
}

inline void RemoveIfThere(const wxString& path)
{
    if (wxFileExists(path))
        wxRemoveFile(path);
}

class ProfilePanelFixture {
public:
    ProfilePanelFixture() { g_language.Init(g_pref.GetAppBuddleDir(), wxT("English")); }
    ~ProfilePanelFixture() { Close(); }

    void Open()
    {
        Close();
        frame = new CMainFrame(wxT("Movadrix"));
        frame->Show();
        queue = frame->GetQueuePanel();
        panel = frame->GetProfilePanel();
    }
    void Close()
    {
        if (frame)
            frame->Destroy();
        frame = nullptr;
        PumpEvents(50);
    }

    // Replaces preferences.ini; a null text removes it.
    static void SetWhitelist(const char* text)
    {
        const std::string path(ProfileWhitelistPath().utf8_str());
        if (text)
            WriteFile(path, text);
        else
            RemoveIfThere(ProfileWhitelistPath());
    }

    // How many profiles the bundle ships.
    static size_t ShippedCount()
    {
        return mvx::LoadProfileFolder(g_pref.GetAppBuddleDir() + wxT("/profile")).size();
    }

    std::vector<wxString> Entries() const
    {
        std::vector<wxString> entries;
        for (unsigned i = 0; i < panel->GetProfileCombo()->GetCount(); ++i)
            entries.push_back(panel->GetProfileCombo()->GetString(i));
        return entries;
    }

    // Picks an entry of a combo box of the side bar as the user does.
    void Pick(wxComboBox* combo, int index)
    {
        combo->SetSelection(index);
        wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
        event.SetEventObject(combo);
        event.SetInt(index);
        event.SetString(combo->GetString(index));
        combo->GetEventHandler()->ProcessEvent(event);
    }
    void Choose(const wxString& name)
    {
        const int index = panel->FindProfile(name, false);
        ASSERT_GE(index, 0) << name;
        Pick(panel->GetProfileCombo(), index);
    }

    // Adds a short generated clip.
    MediaItemData* Add(const wxString& name, int seconds = 1)
    {
        const wxString path = fx.Dir() + wxT("/") + name;
        EXPECT_TRUE(MakeFixture("avi", std::string(path.utf8_str()), {"-t", std::to_string(seconds)}));
        EXPECT_EQ(queue->AddFile(queue->GetList()->GetRootItem(), path), 1);
        EXPECT_TRUE(WaitUntilRead(queue));
        return queue->GetItems().back();
    }

    std::vector<wxTreeItemId> Rows() const { return QueueRows(queue->GetList()); }
    // Selects the rows of these indexes only, as the user's clicks would.
    void Select(std::initializer_list<int> indexes)
    {
        const std::vector<wxTreeItemId> rows = Rows();
        queue->GetList()->UnselectAll();
        for (int i : indexes)
            queue->GetList()->SelectItem(rows[i], wxTreeItemId(), false);
        queue->MediaListItemChangedHandler(indexes.size() ? rows[*indexes.begin()] : wxTreeItemId());
    }

    QueueFixture fx;
    CMainFrame* frame = nullptr;
    CMediaListWnd* queue = nullptr;
    CPropfileSet* panel = nullptr;
};

} // namespace mvx::test
