// A main frame over a staged bundle for the tests of its menus and dialogs:
// a queue with the script engine, the display name set, and a recording
// "xdg-open" first on PATH, so the addresses the desktop is asked to open
// can be read back.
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
#include "ui/CSkinMgr.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <sys/stat.h>
#include <vector>

namespace mvx::test {

// While it lives, "xdg-open" found first on PATH appends each address it is
// given to a file, one a line, and succeeds.
class RecordingOpener {
public:
    explicit RecordingOpener(const std::string& folder) : m_log(folder + "/opened.log")
    {
        const std::string bin = folder + "/bin";
        ::mkdir(bin.c_str(), 0755);
        WriteFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + m_log + "'\n");
        ::chmod((bin + "/xdg-open").c_str(), 0755);
        wxGetEnv(wxT("PATH"), &m_oldPath);
        wxSetEnv(wxT("PATH"), wxString::FromUTF8(bin) + wxT(":") + m_oldPath);
    }
    ~RecordingOpener() { wxSetEnv(wxT("PATH"), m_oldPath); }

    // The addresses opened so far, waiting up to 5 s for `count` of them
    // (the opener runs as a child process of its own).
    std::vector<std::string> Opened(size_t count = 1) const
    {
        std::vector<std::string> lines;
        PumpEventsUntil(
            [&] {
                lines.clear();
                std::string text = ReadFile(m_log), line;
                for (char c : text) {
                    if (c == '\n') {
                        lines.push_back(line);
                        line.clear();
                    } else {
                        line += c;
                    }
                }
                return lines.size() >= count;
            },
            5000);
        return lines;
    }

private:
    std::string m_log;
    wxString m_oldPath;
};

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
    std::vector<wxTreeItemId> Rows() const
    {
        std::vector<wxTreeItemId> rows;
        long cookie = 0;
        for (auto r = list->GetFirstChild(list->GetRootItem(), cookie); r.IsOk();
             r = list->GetNextChild(list->GetRootItem(), cookie))
            rows.push_back(r);
        return rows;
    }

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
