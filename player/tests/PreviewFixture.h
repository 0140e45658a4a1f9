// The real main frame over a staged bundle, for the preview window's and the
// trim dialog's tests: clips made by the project's generator are added to
// the queue, and the test drives the windows through their own handlers.
#pragma once

#include "app/CProfile.h"
#include "app/QVOLanguage.h"
#include "frame/CMainFrame.h"
#include "frame/CMediaListCtrl.h"
#include "frame/CMediaListWnd.h"
#include "frame/MediaItemData.h"
#include "frame/tests/QueueFixture.h"
#include "player/CPlayerWnd.h"
#include "player/PreviewRun.h"
#include "player/SDLPanel.h"
#include "tests/fixtures/FixtureGen.h"
#include "tests/support/TestEnv.h"
#include "tests/support/WindowGrab.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <algorithm>
#include <string>
#include <vector>

namespace mvx::test {

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_language.Init(g_pref.GetAppBuddleDir(), wxT("English"));
        profile = fx.Profile();
        frame = new CMainFrame(wxT("Movadrix"));
        frame->Show();
        queue = frame->GetQueuePanel();
        queue->SetProfile(profile.get());
        player = frame->GetPlayerWnd();
        ASSERT_NE(player, nullptr);
        // Every position the preview hands over, in order, with its run.
        player->Bind(wxEVT_PREVIEW_POSITION, [this](wxThreadEvent& e) {
            positions.push_back(e.GetPayload<PreviewPosition>().seconds);
            e.Skip();
        });
        PumpEventsUntil([&] { return frame->IsShownOnScreen(); }, 5000);
    }
    void TearDown() override { EXPECT_TRUE(CloseAllWindows()); }

    // A clip of the generator's `kind` named `name`, added to the queue.
    wxTreeItemId Add(const wxString& name, const std::string& kind, const std::vector<std::string>& extra)
    {
        const wxString path = fx.Dir() + wxT("/") + name;
        EXPECT_TRUE(MakeFixture(kind, std::string(path.utf8_str()), extra)) << path;
        EXPECT_EQ(queue->AddFile(queue->GetList()->GetRootItem(), path), 1);
        EXPECT_TRUE(mvx::test::WaitUntilRead(queue));
        return LastRow();
    }
    wxTreeItemId LastRow() const
    {
        long cookie = 0;
        return queue->GetList()->GetLastChild(queue->GetList()->GetRootItem(), cookie);
    }
    void Select(const wxTreeItemId& row)
    {
        queue->GetList()->UnselectAll();
        queue->GetList()->SelectItem(row);
        DispatchPending();
    }
    static void Click(wxWindow* window, int id)
    {
        wxCommandEvent e(wxEVT_BUTTON, id);
        e.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(e);
    }
    // The state of a control as its update-UI handler sets it.
    static bool Enabled(wxWindow* window, int id)
    {
        wxUpdateUIEvent e(id);
        e.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(e);
        return e.GetEnabled();
    }
    bool WaitPictures(SDLPanel* panel, long more, int timeoutMs = 20000)
    {
        const long target = panel->GetPaintedFrames() + more;
        return PumpEventsUntil([&] { return panel->GetPaintedFrames() >= target; }, timeoutMs);
    }
    // Waits until the panel shows the same picture over ten refreshes: a
    // pause lets the pictures already decoded show first.
    bool WaitStill(SDLPanel* panel, int timeoutMs = 20000)
    {
        return PumpEventsUntil(
            [&] {
                const wxImage before = Grab(panel);
                return WaitPictures(panel, 10) && SamePixels(Grab(panel), before);
            },
            timeoutMs);
    }
    bool WaitStopped(int timeoutMs = 20000)
    {
        return PumpEventsUntil([&] { return !player->IsPlaying(); }, timeoutMs);
    }
    double MostSeen() const
    {
        double most = 0;
        for (double p : positions)
            most = std::max(most, p);
        return most;
    }

    static bool SamePixels(const wxImage& a, const wxImage& b)
    {
        return a.GetSize() == b.GetSize() &&
               std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
    }
    static bool AllBlack(const wxImage& image)
    {
        const unsigned char* d = image.GetData();
        const size_t n = static_cast<size_t>(image.GetWidth()) * image.GetHeight() * 3;
        for (size_t i = 0; i < n; ++i) {
            if (d[i] > 8)
                return false;
        }
        return true;
    }
    static void SaveShot(const wxImage& image, const std::string& name)
    {
        const wxString folder = wxString::FromUTF8(BuildDir() + "/screenshots");
        wxFileName::Mkdir(folder, 0777, wxPATH_MKDIR_FULL);
        image.SaveFile(folder + wxT("/") + wxString::FromUTF8(name), wxBITMAP_TYPE_PNG);
    }

    QueueFixture fx;
    std::unique_ptr<CProfile> profile;
    CMainFrame* frame = nullptr;
    CMediaListWnd* queue = nullptr;
    CPlayerWnd* player = nullptr;
    std::vector<double> positions;
};

} // namespace mvx::test
