// A main frame over a staged bundle for the tests of its menus and dialogs:
// a queue with the script engine, the product information and the display
// name set, and helpers that choose menu items as a user does.
#pragma once

#include "app/AppInfo.h"
#include "app/CAppPref.h"
#include "app/CProfile.h"
#include "app/QVOLanguage.h"
#include "frame/CMainFrame.h"
#include "frame/CMediaListCtrl.h"
#include "frame/CMediaListWnd.h"
#include "frame/tests/QueueFixture.h"
#include "tests/fixtures/FixtureGen.h"
#include "tests/support/RecordingOpener.h"
#include "ui/CSkinMgr.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/menu.h>

#include <vector>

namespace mvx::test {

class MenuFixture {
public:
    MenuFixture()
    {
        fx.UseScriptEngine();
        m_oldDisplayName = g_pref.GetDisplayName();
        g_pref.SetDisplayName(wxT("Movadrix"));
        InitAppInfo();
        g_language.Init(g_pref.GetAppBuddleDir(), wxT("English"));
        g_skinMgr.SetSkinLibPath(g_pref.GetAppBuddleDir() + wxT("/skin"));
        profile = fx.Profile();
    }
    ~MenuFixture()
    {
        EXPECT_TRUE(CloseAllWindows());
        g_skinMgr.SetSkinLibPath(wxEmptyString);
        g_pref.SetDisplayName(m_oldDisplayName);
    }

    CMainFrame* Open()
    {
        frame = new CMainFrame(wxT("Movadrix"));
        frame->Show();
        queue = frame->GetQueuePanel();
        list = queue->GetList();
        queue->SetProfile(profile.get());
        return frame;
    }

    wxString Source(const wxString& name, double seconds = 2)
    {
        const wxString path = fx.Dir() + wxT("/") + name;
        MakeFixture("avi", std::string(path.utf8_str()), {"-t", std::to_string(seconds)});
        return path;
    }
    std::vector<wxTreeItemId> Rows() const { return QueueRows(list); }

    // The menu item of a command, after the update pass GTK runs when a
    // menu opens.
    wxMenuItem* Item(int id) const
    {
        frame->DoMenuUpdates();
        return frame->GetMenuBar()->FindItem(id);
    }
    bool Enabled(int id) const
    {
        wxMenuItem* item = Item(id);
        return item && item->IsEnabled();
    }
    // Chooses the item as a user does: only an enabled item sends its
    // command, and a radio item marks itself.
    void Choose(int id) const
    {
        wxMenuItem* item = Item(id);
        ASSERT_NE(item, nullptr) << "no menu item " << id;
        ASSERT_TRUE(item->IsEnabled()) << "menu item " << id << " is disabled";
        frame->ProcessCommand(id);
    }

    QueueFixture fx;
    std::unique_ptr<CProfile> profile;
    CMainFrame* frame = nullptr;
    CMediaListWnd* queue = nullptr;
    CMediaListCtrl* list = nullptr;

private:
    wxString m_oldDisplayName;
};

} // namespace mvx::test
