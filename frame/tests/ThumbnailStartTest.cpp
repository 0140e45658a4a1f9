// The start of a PSP conversion, whose thumbnail is made first, with the
// script engine: the window keeps answering while the thumbnail run works,
// the conversion starts once the picture is there, and a start that is
// stopped, paused, removed or closed ends its thumbnail run.
#include "frame/CConvertQueue.h"

#include "app/QVORedir.h"
#include "frame/CMediaListCtrl.h"
#include "frame/CMediaListWnd.h"
#include "frame/tests/QueueFixture.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/frame.h>

#include <functional>

using namespace mvx;
using mvx::test::CountProcesses;
using mvx::test::PumpEvents;
using mvx::test::PumpEventsUntil;
using mvx::test::QueueFixture;

namespace {

bool Exists(const wxString& path) { return wxFileExists(path); }

} // namespace

// Two PSP starts at once, each with a thumbnail run that writes its picture
// only when the window has handled an event posted while that run works: a
// start that waited for the thumbnail on the window's thread would hold the
// event back until the run had been given up.
TEST(ThumbnailStart, TheWindowAnswersWhileTheThumbnailIsMade)
{
    QueueFixture fx;
    fx.UseScriptEngine();
    auto profile = fx.Profile("psp", "mp4");
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("thumbnail"), wxDefaultPosition, wxSize(900, 600));
    auto* panel = new CMediaListWnd(frame);
    panel->SetProfile(profile.get());
    CMediaListCtrl* list = panel->GetList();
    std::vector<MediaItemData*> items;
    for (int i = 0; i < 2; ++i) {
        const wxTreeItemId row = list->AppendItem(list->GetRootItem(), wxT("gatethumb"));
        items.push_back(fx.Item(wxT("gatethumb.avi"), *profile).release());
        list->SetItemData(row, items.back());
    }
    frame->Show();

    wxCommandEvent encode(wxEVT_BUTTON, ID_BTN_ENCODE);
    panel->GetEventHandler()->ProcessEvent(encode);
    const wxString thumbnails[] = {fx.Out() + wxT("/gatethumb.THM"), fx.Out() + wxT("/gatethumb-1.THM")};
    ASSERT_TRUE(PumpEventsUntil(
        [&] { return Exists(thumbnails[0] + wxT(".started")) && Exists(thumbnails[1] + wxT(".started")); }, 30000));

    // The thumbnail runs wait for this event: when it is handled, neither
    // picture is written and no conversion has started.
    bool answeredWhileMaking = false;
    panel->CallAfter([&] {
        answeredWhileMaking =
            !Exists(thumbnails[0]) && !Exists(thumbnails[1]) && mvx::test::ReadFile(fx.CallLog()).empty();
        for (MediaItemData* item : items)
            answeredWhileMaking = answeredWhileMaking && item->state == ITEM_CONVERTING &&
                                  !item->GetDriver()->IsChildRunning();
        for (const wxString& thumbnail : thumbnails)
            mvx::test::WriteFile(std::string((thumbnail + wxT(".go")).utf8_str()), "");
    });
    ASSERT_TRUE(PumpEventsUntil([&] { return !panel->GetTimer().IsRunning(); }, 60000));
    EXPECT_TRUE(answeredWhileMaking) << "the posted event waited until the thumbnail runs were over";

    // Each conversion started after its own picture was written; the two
    // starts took different names.
    const wxString calls = wxString::FromUTF8(mvx::test::ReadFile(fx.CallLog()));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(items[i]->state, ITEM_DONE);
        EXPECT_EQ(items[i]->target, thumbnails[i].BeforeLast(wxT('.')) + wxT(".mp4"));
        EXPECT_EQ(mvx::test::ReadFile(std::string(thumbnails[i].utf8_str())), "thm");
        const int thumbnail = calls.Find(wxT("thumbnail|") + thumbnails[i] + wxT("\n"));
        const int conversion = calls.Find(items[i]->source + wxT("|") + items[i]->target + wxT("\n"));
        EXPECT_NE(thumbnail, wxNOT_FOUND) << calls;
        EXPECT_LT(thumbnail, conversion) << calls;
    }
    frame->Destroy();
    PumpEvents(100);
}

// Whatever ends a start while its thumbnail is being made ends the thumbnail
// run with it: no engine is left running, no conversion starts afterwards,
// and the slot is free again.
TEST(ThumbnailStart, EndingTheStartEndsTheThumbnailRun)
{
    struct Case {
        const char* what;
        std::function<void(CConvertQueue&, std::unique_ptr<MediaItemData>&)> end;
        MediaItemState after;
    };
    const Case cases[] = {
        {"stop", [](CConvertQueue& q, std::unique_ptr<MediaItemData>& item) { q.StopAll({item.get()}); },
         ITEM_STOPPED},
        {"pause", [](CConvertQueue& q, std::unique_ptr<MediaItemData>& item) { q.PauseAll({item.get()}); },
         ITEM_IDLE},
        {"window closed", [](CConvertQueue& q, std::unique_ptr<MediaItemData>& item) { q.Shutdown({item.get()}); },
         ITEM_STOPPED},
        {"row removed", [](CConvertQueue&, std::unique_ptr<MediaItemData>& item) { item.reset(); }, ITEM_IDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QueueFixture fx;
        fx.UseScriptEngine();
        auto profile = fx.Profile("psp", "mp4");
        std::unique_ptr<MediaItemData> item = fx.Item(wxT("hangthumb.avi"), *profile);
        CConvertQueue q(1);
        q.QueueAll({item.get()}, false);
        q.Tick({item.get()});
        ASSERT_EQ(item->state, ITEM_CONVERTING);
        ASSERT_TRUE(PumpEventsUntil([&] { return CountProcesses(fx.Engine()) == 1; }, 30000));

        c.end(q, item);
        EXPECT_EQ(CountProcesses(fx.Engine()), 0);
        CConvertQueue::Items left;
        if (item) {
            EXPECT_EQ(item->state, c.after);
            EXPECT_EQ(q.GetRunning(), 0);
            left.push_back(item.get());
        }
        q.Tick(left);
        PumpEvents(300);
        q.Tick(left);
        EXPECT_EQ(mvx::test::ReadFile(fx.CallLog()), "") << "a conversion started after its start was ended";
        EXPECT_EQ(CountProcesses(fx.Engine()), 0);
    }
}
