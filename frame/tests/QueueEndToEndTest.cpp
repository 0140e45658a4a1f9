// The queue in the real main frame with the real engine: files come in
// through the add dialog and a drop, Encode converts them two at a time, and
// every target opens as media.
#include "app/CProfileFromFile.h"
#include "app/QVOLanguage.h"
#include "app/QVORedir.h"
#include "frame/CDndFile.h"
#include "frame/CMainFrame.h"
#include "frame/CMediaListCtrl.h"
#include "frame/CMediaListWnd.h"
#include "frame/Choosers.h"
#include "frame/MediaItemData.h"
#include "frame/ShippedProfiles.h"
#include "frame/tests/QueueFixture.h"
#include "tests/fixtures/FixtureGen.h"

#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

extern "C" {
#include <libavformat/avformat.h>
}

using namespace mvx;
using mvx::test::PumpEventsUntil;

namespace {

bool OpensAsMedia(const wxString& path, int* streams)
{
    AVFormatContext* ctx = nullptr;
    if (avformat_open_input(&ctx, path.utf8_str(), nullptr, nullptr) != 0)
        return false;
    const bool ok = avformat_find_stream_info(ctx, nullptr) >= 0;
    *streams = static_cast<int>(ctx->nb_streams);
    avformat_close_input(&ctx);
    return ok;
}

void SaveScreenshot(wxWindow* window, const std::string& path)
{
    window->Update();
    const wxSize size = window->GetClientSize();
    wxBitmap shot(size.GetWidth(), size.GetHeight());
    wxClientDC from(window);
    wxMemoryDC to(shot);
    to.Blit(0, 0, size.GetWidth(), size.GetHeight(), &from, 0, 0);
    to.SelectObject(wxNullBitmap);
    wxFileName::Mkdir(wxFileName(wxString::FromUTF8(path)).GetPath(), 0777, wxPATH_MKDIR_FULL);
    shot.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
}

} // namespace

namespace {

// A main frame over a staged bundle, with the real engine and a shipped
// profile chosen by file name.
class RealEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wxFileExists(wxString::FromUTF8(fx.Engine()))) << "the bundle holds no engine";
        g_language.Init(g_pref.GetAppBuddleDir(), wxT("English"));
        frame = new CMainFrame(wxT("Movadrix"));
        frame->Show();
        queue = frame->GetQueuePanel();
    }
    void TearDown() override { EXPECT_TRUE(mvx::test::CloseAllWindows()); }
    void UseProfile(const wxString& file)
    {
        auto loaded = std::make_unique<CProfileFromFile>();
        ASSERT_TRUE(loaded->SetProfileFile(g_pref.GetAppProfileDir() + wxT("/") + file));
        queue->SetProfile(loaded.get());
        profile = std::move(loaded);
    }
    MediaItemData* Add(const wxString& name, int seconds)
    {
        const wxString path = fx.Dir() + wxT("/") + name;
        EXPECT_TRUE(mvx::test::MakeFixture("avi", std::string(path.utf8_str()), {"-t", std::to_string(seconds)}));
        EXPECT_EQ(queue->AddFile(queue->GetList()->GetRootItem(), path), 1);
        EXPECT_TRUE(mvx::test::WaitUntilRead(queue));
        return queue->GetItems().back();
    }
    void Encode()
    {
        wxCommandEvent e(wxEVT_BUTTON, ID_BTN_ENCODE);
        queue->GetEventHandler()->ProcessEvent(e);
    }
    bool WaitIdle() { return PumpEventsUntil([&] { return !queue->GetTimer().IsRunning(); }, 120000); }

    mvx::test::QueueFixture fx;
    std::unique_ptr<CProfile> profile;
    CMainFrame* frame = nullptr;
    CMediaListWnd* queue = nullptr;
    struct {
        int most = 0;             // engines at once
        bool thirdWaited = false;  // the third item queued while two ran
        bool gaugeShown = false;   // the overall bar while converting
    } seen;
};

} // namespace

TEST_F(RealEngineTest, ConvertsThreeClipsTwoAtATime)
{
    const wxString clips[] = {fx.Dir() + wxT("/a.avi"), fx.Dir() + wxT("/b.mp4"),
                              fx.Dir() + wxT("/we \"said\" c\\d.avi")};
    ASSERT_TRUE(mvx::test::MakeFixture("avi", std::string(clips[0].utf8_str()), {"-t", "3"}));
    ASSERT_TRUE(mvx::test::MakeFixture("mp4", std::string(clips[1].utf8_str()), {"-t", "3"}));
    ASSERT_TRUE(mvx::test::MakeFixture("avi", std::string(clips[2].utf8_str()), {"-t", "3"}));

    profile = LoadFirstShippedProfile(g_pref.GetAppProfileDir());
    ASSERT_NE(profile, nullptr) << "the bundle holds no loadable profile";
    queue->SetProfile(profile.get());

    SetOpenFilesChooser([&](wxWindow*, const wxString&, const wxString&, const wxString&, wxArrayString& paths) {
        paths.Add(clips[0]);
        paths.Add(clips[1]);
        return true;
    });
    wxCommandEvent add(wxEVT_BUTTON, ID_BTN_ADD);
    queue->GetEventHandler()->ProcessEvent(add);
    SetOpenFilesChooser({});
    CDndFile drop(queue);
    wxArrayString dropped;
    dropped.Add(clips[2]);
    EXPECT_TRUE(drop.OnDropFiles(10, 10, dropped));
    ASSERT_EQ(queue->GetItemCount(), 3u);
    const CConvertQueue::Items items = queue->GetItems();

    // What the queue did, seen at every tick (the engine count changes only
    // in ticks, and a tick also comes at once on Encode and on an engine's
    // end, not only from the timer): the most engines at once, whether the
    // third clip waited while two converted, and the overall bar. However
    // fast the clips convert or slow this thread is, no state is missed.
    queue->SetOnTick([this, items] {
        const int running = queue->GetQueue().GetRunning();
        if (running == 2 && !seen.thirdWaited)
            SaveScreenshot(frame, mvx::test::BuildDir() + "/screenshots/queue-converting.png");
        seen.most = std::max(seen.most, running);
        seen.thirdWaited = seen.thirdWaited || (running == 2 && items[2]->state == ITEM_QUEUED);
        seen.gaugeShown = seen.gaugeShown || frame->GetGauge()->IsShown();
    });

    wxCommandEvent encode(wxEVT_BUTTON, ID_BTN_ENCODE);
    queue->GetEventHandler()->ProcessEvent(encode);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(seen.most, 2);
    EXPECT_TRUE(seen.thirdWaited);
    EXPECT_TRUE(seen.gaugeShown);
    EXPECT_FALSE(frame->GetGauge()->IsShown());
    for (MediaItemData* item : items) {
        EXPECT_EQ(item->state, ITEM_DONE) << item->source;
        int streams = 0;
        EXPECT_TRUE(OpensAsMedia(item->target, &streams)) << item->target;
        EXPECT_GE(streams, 1);
    }
    long cookie = 0;
    const wxTreeItemId first = queue->GetList()->GetFirstChild(queue->GetList()->GetRootItem(), cookie);
    EXPECT_EQ(queue->GetList()->GetItemText(first, 4), g_language.GetString(122));
}

TEST_F(RealEngineTest, PauseResumeAndStop)
{
    UseProfile(wxT("mp4.pf"));
    // Long enough that the pause meets the engine still converting (its
    // progress comes every quarter second): an 8 s clip could end before its
    // first progress was read, the row then turned done, and the next Encode
    // asked whether to convert it again, with nobody there to answer.
    MediaItemData* paused = Add(wxT("p.avi"), 30);
    Encode();
    ASSERT_TRUE(PumpEventsUntil([&] { return paused->GetDriver() && paused->GetDriver()->GetEncodedSeconds() > 0; },
                                30000));
    Encode();  // pause
    EXPECT_EQ(paused->state, ITEM_PAUSED);
    mvx::test::PumpEvents(500);
    Encode();  // continue
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(paused->state, ITEM_DONE);
    int streams = 0;
    EXPECT_TRUE(OpensAsMedia(paused->target, &streams));

    MediaItemData* stopped = Add(wxT("s.avi"), 30);
    stopped->state = ITEM_IDLE;
    paused->state = ITEM_DONE;
    {
        wxTEST_DIALOG(Encode(), wxExpectModal<wxMessageDialog>(wxID_NO));
    }
    ASSERT_TRUE(PumpEventsUntil([&] { return stopped->GetDriver() && stopped->GetDriver()->GetEncodedSeconds() > 0; },
                                30000));
    {
        wxTEST_DIALOG(queue->StopEncoding(), wxExpectModal<wxMessageDialog>(wxID_YES));
    }
    EXPECT_EQ(stopped->state, ITEM_STOPPED);
    EXPECT_TRUE(wxFileExists(stopped->target)) << "a stopped conversion keeps its partial target";
}

TEST_F(RealEngineTest, FailureClashesAndThumbnail)
{
    UseProfile(wxT("mp4.pf"));
    mvx::test::WriteFile(std::string((fx.Out() + wxT("/b.mp4")).utf8_str()), "old");
    MediaItemData* first = Add(wxT("b.avi"), 2);
    MediaItemData* second = Add(wxT("b.avi"), 2);
    MediaItemData* broken = Add(wxT("broken.avi"), 2);
    // Probed fine, then spoiled: the engine cannot read it any more.
    mvx::test::WriteFile(std::string(broken->source.utf8_str()), std::string(4096, 'z'));
    Encode();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(first->target, fx.Out() + wxT("/b-1.mp4"));
    EXPECT_EQ(second->target, fx.Out() + wxT("/b-2.mp4"));
    EXPECT_EQ(broken->state, ITEM_FAILED);
    EXPECT_FALSE(wxFileExists(broken->target));
    long cookie = 0;
    wxTreeItemId row = queue->GetList()->GetFirstChild(queue->GetList()->GetRootItem(), cookie);
    row = queue->GetList()->GetNextChild(queue->GetList()->GetRootItem(), cookie);
    row = queue->GetList()->GetNextChild(queue->GetList()->GetRootItem(), cookie);
    EXPECT_EQ(queue->GetList()->GetItemText(row, 4), g_language.GetString(123));

    wxCommandEvent clear(wxEVT_BUTTON, ID_BTN_CLEAR);
    queue->GetEventHandler()->ProcessEvent(clear);
    queue->GetQueue().Starter().SetOverwrite(true);
    Add(wxT("b.avi"), 2);
    Encode();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(queue->GetItems().at(0)->target, fx.Out() + wxT("/b.mp4"));
    EXPECT_EQ(queue->GetItems().at(0)->state, ITEM_DONE);

    queue->GetEventHandler()->ProcessEvent(clear);
    UseProfile(wxT("psp.pf"));
    MediaItemData* psp = Add(wxT("clip.avi"), 4);
    Encode();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(psp->state, ITEM_DONE);
    const wxString thumbnail = psp->target.BeforeLast(wxT('.')) + wxT(".THM");
    EXPECT_TRUE(wxFileExists(thumbnail)) << thumbnail;
}

// A camera keeps a thumbnail beside each movie: a PSP conversion into that
// folder takes a name whose thumbnail is free too, and leaves the camera's
// file as it was; only a user who chose to overwrite has it replaced.
TEST_F(RealEngineTest, APspConversionKeepsAThumbnailThatIsThere)
{
    UseProfile(wxT("psp.pf"));
    const std::string camera = std::string((fx.Out() + wxT("/MVI_0001.THM")).utf8_str());
    const std::string cameraBytes = "\xff\xd8 the camera's own picture";
    mvx::test::WriteFile(camera, cameraBytes);
    MediaItemData* psp = Add(wxT("MVI_0001.avi"), 4);
    Encode();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(psp->state, ITEM_DONE);
    EXPECT_EQ(mvx::test::ReadFile(camera), cameraBytes);
    EXPECT_EQ(psp->target, fx.Out() + wxT("/MVI_0001-1.mp4"));
    int streams = 0;
    EXPECT_TRUE(OpensAsMedia(psp->target, &streams));
    const std::string made = mvx::test::ReadFile(std::string((fx.Out() + wxT("/MVI_0001-1.THM")).utf8_str()));
    EXPECT_EQ(made.substr(0, 2), "\xff\xd8") << "no picture beside the new movie";
    EXPECT_FALSE(wxFileExists(fx.Out() + wxT("/MVI_0001.mp4")));

    wxCommandEvent clear(wxEVT_BUTTON, ID_BTN_CLEAR);
    queue->GetEventHandler()->ProcessEvent(clear);
    queue->GetQueue().Starter().SetOverwrite(true);
    MediaItemData* again = Add(wxT("MVI_0001.avi"), 4);
    Encode();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(again->state, ITEM_DONE);
    EXPECT_EQ(again->target, fx.Out() + wxT("/MVI_0001.mp4"));
    EXPECT_NE(mvx::test::ReadFile(camera), cameraBytes) << "overwriting keeps the first name for both files";
}

// A PSP movie holds pictures and sound: the writer refuses a source with
// only one of them, and the refused row leaves nothing of its run in the
// output folder, its thumbnail included.
TEST_F(RealEngineTest, ARefusedPspConversionLeavesNoThumbnail)
{
    UseProfile(wxT("psp.pf"));
    const struct {
        const char* name;
        const char* kind;
        std::vector<std::string> options;
    } sources[] = {
        {"pictures.avi", "avi", {"-an"}},
        {"pictures.mp4", "mp4", {"-an"}},
        {"pictures.mkv", "mkv", {"-an", "-s", "176x144"}},
        {"late-pictures.mp4", "mp4", {"-an", "-vdelay", "1"}},
        {"sound.wav", "wav", {}},
        {"sound.aac", "aac", {}},
        {"sound.mp4", "mp4", {"-vn"}},
    };
    for (const auto& s : sources) {
        const wxString path = fx.Dir() + wxT("/") + wxString::FromUTF8(s.name);
        std::vector<std::string> options = {"-t", "3"};
        options.insert(options.end(), s.options.begin(), s.options.end());
        ASSERT_TRUE(mvx::test::MakeFixture(s.kind, std::string(path.utf8_str()), options)) << s.name;
        ASSERT_EQ(queue->AddFile(queue->GetList()->GetRootItem(), path), 1) << s.name;
    }
    ASSERT_TRUE(mvx::test::WaitUntilRead(queue));
    Encode();
    ASSERT_TRUE(WaitIdle());
    for (MediaItemData* item : queue->GetItems()) {
        SCOPED_TRACE(std::string(item->source.utf8_str()));
        EXPECT_EQ(item->state, ITEM_FAILED);
        EXPECT_FALSE(wxFileExists(item->target));
        EXPECT_FALSE(wxFileExists(item->target.BeforeLast(wxT('.')) + wxT(".THM")));
    }
    wxArrayString left;
    wxDir::GetAllFiles(fx.Out(), &left);
    EXPECT_TRUE(left.empty()) << left.size() << " files left, the first " << left[0];
}

// A stop while a PSP movie is written: the movie stays when it plays and
// its thumbnail with it; a movie that goes takes its thumbnail along, so the
// next conversion of the row takes the plain name again.
TEST_F(RealEngineTest, AStoppedPspConversionLeavesNoThumbnailWithoutItsMovie)
{
    UseProfile(wxT("psp.pf"));
    const struct {
        const char* name;
        double stopAt;  // seconds converted when the stop comes
    } runs[] = {{"early.avi", 0}, {"later.avi", 2}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        wxCommandEvent clear(wxEVT_BUTTON, ID_BTN_CLEAR);
        queue->GetEventHandler()->ProcessEvent(clear);
        MediaItemData* item = Add(wxString::FromUTF8(run.name), 30);
        Encode();
        ASSERT_TRUE(PumpEventsUntil(
            [&] { return !item->IsStarting() && item->GetDriver() && item->GetDriver()->IsChildRunning() &&
                         item->GetDriver()->GetEncodedSeconds() >= run.stopAt; },
            60000));
        {
            wxTEST_DIALOG(queue->StopEncoding(), wxExpectModal<wxMessageDialog>(wxID_YES));
        }
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(item->state, ITEM_STOPPED);
        const wxString movie = item->target;
        const wxString thumbnail = movie.BeforeLast(wxT('.')) + wxT(".THM");
        EXPECT_EQ(wxFileExists(thumbnail), wxFileExists(movie)) << "movie there: " << wxFileExists(movie);
        if (wxFileExists(movie)) {
            int streams = 0;
            EXPECT_TRUE(OpensAsMedia(movie, &streams)) << "a partial movie that stays plays";
            continue;
        }
        queue->GetQueue().Starter().SetOverwrite(false);
        Encode();
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(item->state, ITEM_DONE);
        EXPECT_EQ(item->target, movie) << "the stopped run's leftovers took the name";
    }
}

// A download cut off part way converts what it holds and the engine says
// the target is short: the row says so too, not just "Done", while a whole
// clip's row says "Done".
TEST_F(RealEngineTest, AShortTargetIsMarkedOnItsRow)
{
    UseProfile(wxT("mp4.pf"));
    const std::string whole = std::string((fx.Dir() + wxT("/whole.mp4")).utf8_str());
    ASSERT_TRUE(mvx::test::MakeFixture("mp4", whole, {"-t", "6", "-s", "160x120", "-faststart"}));
    const std::string data = mvx::test::ReadFile(whole);
    const wxString cut = fx.Dir() + wxT("/cut.mp4");
    mvx::test::WriteFile(std::string(cut.utf8_str()), data.substr(0, data.size() * 2 / 5));
    EXPECT_EQ(queue->AddFile(queue->GetList()->GetRootItem(), wxString::FromUTF8(whole)), 1);
    EXPECT_EQ(queue->AddFile(queue->GetList()->GetRootItem(), cut), 1);
    ASSERT_TRUE(mvx::test::WaitUntilRead(queue));
    Encode();
    ASSERT_TRUE(WaitIdle());

    const std::vector<wxTreeItemId> rows = mvx::test::QueueRows(queue->GetList());
    ASSERT_EQ(rows.size(), 2u);
    for (const wxTreeItemId& row : rows)
        EXPECT_EQ(queue->GetMediaItemData(row)->state, ITEM_DONE);
    EXPECT_EQ(queue->GetList()->GetItemText(rows[0], 4), g_language.GetString(122));
    EXPECT_EQ(queue->GetList()->GetItemText(rows[1], 4), g_language.GetString(0x7A1));
    EXPECT_NE(g_language.GetString(0x7A1), g_language.GetString(122));
}
