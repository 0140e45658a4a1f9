// The queue with the real main frame and the real engine, where work used to
// be lost or the queue hung: targets that are the user's files, stops and
// closes that left broken files or running engines, sources that vanish,
// rows that cannot be used, and the log that says why.
#include "app/CProfileFromFile.h"
#include "app/MainWindowFactory.h"
#include "app/QVOLanguage.h"
#include "app/QVORedir.h"
#include "frame/CDndFile.h"
#include "frame/CMainFrame.h"
#include "frame/CMediaListCtrl.h"
#include "frame/CMediaListWnd.h"
#include "frame/MediaItemData.h"
#include "frame/MediaReadBack.h"
#include "frame/OpenDialogs.h"
#include "frame/tests/DialogAnswers.h"
#include "frame/tests/QueueFixture.h"
#include "tests/fixtures/FixtureGen.h"
#include "tests/support/ChildProcess.h"
#include "ui/CLogWnd.h"
#include "ui/CStatusBarWnd.h"
#include "ui/LogBuffer.h"
#include "ui/StatusLine.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace mvx;
using mvx::test::PumpEvents;
using mvx::test::ProcessGone;
using mvx::test::PumpEventsUntil;

namespace {

// Reads the whole file through the name's file-system encoding, so contents can be compared byte
// for byte.
std::string Bytes(const wxString& path) { return mvx::test::ReadFile(std::string(path.fn_str())); }


// Each test gets a real main frame and its queue panel; when the engine binary is absent the whole
// test is skipped before any frame opens.
class QueueSafety : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!wxFileExists(wxString::FromUTF8(fx.Engine())))
            GTEST_SKIP() << "the engine is not built";
        g_language.Init(g_pref.GetAppBuddleDir(), wxT("English"));
        QVORedirect::SetStopGrace(3000);
        OpenFrame();
    }
    void TearDown() override
    {
        // A test that closed the frame leaves GetMainFrm() null or pointing at a reopened frame,
        // so only a frame that is still the main one is destroyed here.
        if (frame && GetMainFrm() == frame)
            frame->Destroy();
        // Lets the pending destruction run before the next test builds its own frame.
        PumpEvents(100);
    }
    void OpenFrame()
    {
        frame = new CMainFrame(wxT("Movadrix"));
        frame->Show();
        queue = frame->GetQueuePanel();
        // A frame reopened after a close gets the profile already held, so looping tests keep
        // converting with it.
        if (profile)
            queue->SetProfile(profile.get());
    }
    void UseProfile(const wxString& file)
    {
        auto loaded = std::make_unique<CProfileFromFile>();
        ASSERT_TRUE(loaded->SetProfileFile(g_pref.GetAppProfileDir() + wxT("/") + file));
        // The queue gets only a raw pointer; the fixture keeps ownership in `profile`, which must
        // outlive every conversion that uses it.
        queue->SetProfile(loaded.get());
        profile = std::move(loaded);
    }
    wxString Make(const wxString& name, const std::string& kind, int seconds,
                  std::vector<std::string> extra = {})
    {
        const wxString path = fx.Dir() + wxT("/") + name;
        // Creates parent folders, so names such as "media/odd.wav" work.
        wxFileName::Mkdir(wxFileName(path).GetPath(), 0777, wxPATH_MKDIR_FULL);
        // The length always comes first: Make("media/b.avi", "avi", 2) passes {"-t", "2"} followed
        // by any extra arguments.
        extra.insert(extra.begin(), {"-t", std::to_string(seconds)});
        EXPECT_TRUE(mvx::test::MakeFixture(kind, std::string(path.fn_str()), extra)) << name;
        return path;
    }
    MediaItemData* Add(const wxString& path)
    {
        // Exactly one row must be added; the probe is then awaited, and the newest item is taken
        // to be the last in the list.
        EXPECT_EQ(queue->AddFile(queue->GetList()->GetRootItem(), path), 1) << path;
        EXPECT_TRUE(mvx::test::WaitUntilRead(queue));
        return queue->GetItems().back();
    }
    wxTreeItemId RowOf(const MediaItemData* item)
    {
        long cookie = 0;
        const wxTreeItemId root = queue->GetList()->GetRootItem();
        for (wxTreeItemId row = queue->GetList()->GetFirstChild(root, cookie); row.IsOk();
             row = queue->GetList()->GetNextChild(root, cookie))
            if (queue->GetMediaItemData(row) == item)
                return row;
        // An invalid id when no row holds the item.
        return wxTreeItemId();
    }
    void Select(const MediaItemData* item)
    {
        const wxTreeItemId row = RowOf(item);
        queue->GetList()->SelectItem(row);
        // The selection handler is also called directly, so the panel reacts as it would to the
        // user's own selection.
        queue->MediaListItemChangedHandler(row);
    }
    void Encode()
    {
        // The same button pauses a queue that is running, which the close-while-paused case relies
        // on.
        wxCommandEvent e(wxEVT_BUTTON, ID_BTN_ENCODE);
        queue->GetEventHandler()->ProcessEvent(e);
    }
    // The queue counts as idle once its timer stops.
    bool WaitIdle() { return PumpEventsUntil([&] { return !queue->GetTimer().IsRunning(); }, 120000); }
    bool WaitEncoding(MediaItemData* item)
    {
        // Encoded seconds above zero means the engine is really running, so its process id and
        // partial target exist.
        return PumpEventsUntil(
            [&] { return item->GetDriver() && item->GetDriver()->GetEncodedSeconds() > 0; }, 30000);
    }
    wxString LogText() const { return frame->GetLogWnd()->GetBuffer()->Text(); }
    // What a stopped run may leave: nothing, or a file that plays.
    void ExpectPlayableOrNone(const wxString& target, const char* what)
    {
        // An absent target is acceptable; only a present but unplayable one fails.
        if (wxFileExists(target)) {
            EXPECT_TRUE(OpensAsMedia(target)) << what << ": a broken file under the final name " << target;
        }
    }

    mvx::test::QueueFixture fx;
    std::unique_ptr<CProfile> profile;
    CMainFrame* frame = nullptr;
    CMediaListWnd* queue = nullptr;
};

} // namespace

// With overwrite on and one conversion at a time, targets land in the same folder as the sources,
// beside the user's own files.
TEST_F(QueueSafety, TheUsersFilesAreNeverWrittenOverOrDeleted)
{
    UseProfile(wxT("mp4.pf"));
    const wxString media = fx.Dir() + wxT("/media");
    g_pref.PutString(wxT("OutputDir"), media, wxT("Preferences"));
    queue->GetQueue().Starter().SetOverwrite(true);
    queue->GetQueue().SetMaxProgressNum(1);

    // A WAV whose format tag no decoder knows: it probes, the engine refuses it.
    const wxString odd = Make(wxT("media/odd.wav"), "wav", 2);
    {
        // Offset 20 of a plain WAV header holds the format tag; the two bytes replace it while
        // leaving the header otherwise intact.
        std::fstream f(std::string(odd.fn_str()), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(20);
        f.write("\x34\x12", 2);
    }
    const wxString oddTarget = media + wxT("/odd.mp4");
    // A file already sitting at the odd WAV's target name, with known text to compare later.
    mvx::test::WriteFile(std::string(oddTarget.fn_str()), "the user's own odd.mp4");
    // The user's original b.mp4 beside b.avi, whose target would be b.mp4.
    const wxString bAvi = Make(wxT("media/b.avi"), "avi", 2);
    const wxString bMp4 = Make(wxT("media/b.mp4"), "mp4", 3);
    // The original bytes of b.mp4, a queued source whose name equals b.avi's natural target.
    const std::string original = Bytes(bMp4);

    MediaItemData* oddItem = Add(odd);
    MediaItemData* aviItem = Add(bAvi);
    MediaItemData* mp4Item = Add(bMp4);
    // Precondition: the odd file must reach the run and fail inside the engine, not at probing.
    ASSERT_EQ(oddItem->state, ITEM_IDLE) << "the odd WAV must probe as usable for this case";
    Encode();
    ASSERT_TRUE(WaitIdle());

    EXPECT_EQ(oddItem->state, ITEM_FAILED);
    // Even with overwrite on, a failed item must leave the existing file at its target untouched.
    EXPECT_EQ(Bytes(oddTarget), "the user's own odd.mp4") << "a run that wrote nothing deletes nothing";
    EXPECT_EQ(aviItem->state, ITEM_DONE);
    EXPECT_EQ(mp4Item->state, ITEM_DONE);
    EXPECT_EQ(Bytes(bMp4), original) << "a queued file's source is never a target";
    // b.avi's target is moved off b.mp4, and the two targets must differ from each other.
    EXPECT_NE(aviItem->target, bMp4);
    EXPECT_NE(mp4Item->target, aviItem->target);
    EXPECT_TRUE(OpensAsMedia(aviItem->target));
    EXPECT_TRUE(OpensAsMedia(mp4Item->target));
}

TEST_F(QueueSafety, StopAndCloseLeaveAPlayableTargetOrNoneAndNoEngine)
{
    enum Action { Stop, Close, ClosePaused };
    // Each round adds two 40-second 640x360 clips with the action's number in their names, so the
    // rounds never share a file.
    for (Action action : {Stop, Close, ClosePaused}) {
        const char* what = action == Stop ? "stop" : action == Close ? "close" : "close while paused";
        UseProfile(wxT("mp4.pf"));
        MediaItemData* first = Add(Make(wxString::Format(wxT("long%d-a.avi"), int(action)), "avi", 40, {"-s", "640x360"}));
        MediaItemData* second = Add(Make(wxString::Format(wxT("long%d-b.avi"), int(action)), "avi", 40, {"-s", "640x360"}));
        Encode();
        ASSERT_TRUE(WaitEncoding(first)) << what;
        // Both must be encoding at once, so each stop or close catches two live engines.
        ASSERT_TRUE(WaitEncoding(second)) << what;
        // Copied before acting: after a close, only these copies are read, not the items.
        const long pids[] = {first->GetDriver()->GetProcessId(), second->GetDriver()->GetProcessId()};
        const wxString targets[] = {first->target, second->target};

        if (action == Stop) {
            // The confirmation box is answered Yes; both items end as stopped rather than failed.
            wxTEST_DIALOG(queue->StopEncoding(), wxExpectModal<wxMessageDialog>(wxID_YES));
            EXPECT_EQ(first->state, ITEM_STOPPED);
            EXPECT_EQ(second->state, ITEM_STOPPED);
        } else {
            if (action == ClosePaused) {
                Encode();  // pause both
                ASSERT_EQ(first->state, ITEM_PAUSED);
                ASSERT_EQ(second->state, ITEM_PAUSED);
            }
            // Paused items are work in hand too: the question comes.
            wxTEST_DIALOG(frame->Close(), wxExpectModal<wxMessageDialog>(wxID_YES).Describe(what));
            // A close is complete once no main frame remains.
            ASSERT_TRUE(PumpEventsUntil([] { return GetMainFrm() == nullptr; }, 30000)) << what;
        }
        for (long pid : pids)
            EXPECT_TRUE(ProcessGone(pid)) << what << ": engine " << pid << " still runs";
        for (const wxString& target : targets)
            ExpectPlayableOrNone(target, what);
        // A stop keeps the frame open; a close needs a new one for the next round.
        if (action != Stop)
            OpenFrame();
    }
}

TEST_F(QueueSafety, TheEndSignalStopsTheEnginesAndCloses)
{
    // The process sends SIGTERM to itself; the installed handlers must stop the engine and close
    // the frame.
    mvx::InstallEndSignalHandlers();
    UseProfile(wxT("mp4.pf"));
    MediaItemData* item = Add(Make(wxT("signalled.avi"), "avi", 40, {"-s", "640x360"}));
    Encode();
    ASSERT_TRUE(WaitEncoding(item));
    const long pid = item->GetDriver()->GetProcessId();
    const wxString target = item->target;
    ::kill(::getpid(), SIGTERM);
    ASSERT_TRUE(PumpEventsUntil([] { return GetMainFrm() == nullptr; }, 30000));
    EXPECT_TRUE(ProcessGone(pid));
    ExpectPlayableOrNone(target, "SIGTERM");
}

// The end signal arrives while one of GTK's own message boxes waits for an
// answer: the box ends (as if closed), nothing starts again, and the frame
// goes, so the process can end.
class SignalDuringQuestion : public wxModalDialogHook {
public:
    // Counts the boxes entered, so the test can confirm that exactly one was shown.
    int asked = 0;

protected:
    // The signal is raised only as the first box opens; returning wxID_NONE lets the box run its
    // modal loop normally, so the signal lands while it waits.
    int Enter(wxDialog*) override
    {
        // Handled by the application's loop, which is then the box's own.
        if (asked++ == 0)
            ::kill(::getpid(), SIGTERM);
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

// Two boxes: quitting while an engine runs, and encoding again an item that is already done.
TEST_F(QueueSafety, TheEndSignalEndsAnOpenQuestion)
{
    // As the application's start does.
    mvx::TrackOpenDialogs();
    mvx::InstallEndSignalHandlers();
    UseProfile(wxT("mp4.pf"));
    enum Question { QuitAnyway, ConvertAgain };
    for (Question question : {QuitAnyway, ConvertAgain}) {
        const char* what = question == QuitAnyway ? "quit anyway?" : "convert again?";
        // The first round uses the SetUp frame; later rounds find it gone and open another.
        if (!GetMainFrm())
            OpenFrame();
        std::vector<long> pids;
        if (question == QuitAnyway) {
            MediaItemData* item = Add(Make(wxT("asked.avi"), "avi", 40, {"-s", "640x360"}));
            Encode();
            ASSERT_TRUE(WaitEncoding(item)) << what;
            pids.push_back(item->GetDriver()->GetProcessId());
        } else {
            MediaItemData* item = Add(Make(wxT("again.avi"), "avi", 1));
            Encode();
            ASSERT_TRUE(WaitIdle()) << what;
            ASSERT_EQ(item->state, ITEM_DONE) << what;
        }
        // A guard against the fault: without it the box never returns.
        std::atomic<bool> answered{false};
        // Watchdog: 600 waits of 100 ms give 60 s; _Exit ends the process at once because the main
        // thread would still be blocked inside the box.
        std::thread guard([&] {
            for (int i = 0; i < 600 && !answered; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!answered) {
                std::fprintf(stderr, "%s: the box was still open 60 s after the end signal\n", what);
                std::_Exit(1);
            }
        });
        SignalDuringQuestion hook;
        hook.Register();
        // Each call blocks in its box until the signal ends it.
        if (question == QuitAnyway)
            frame->Close();
        else
            Encode();
        answered = true;
        guard.join();
        hook.Unregister();
        EXPECT_EQ(hook.asked, 1) << what;
        // The signal must also close the frame after the box ends.
        ASSERT_TRUE(PumpEventsUntil([] { return GetMainFrm() == nullptr; }, 10000)) << what;
        for (long pid : pids)
            EXPECT_TRUE(ProcessGone(pid)) << what << ": engine " << pid << " still runs";
    }
}

// The source is deleted after it has been read and queued; the selected failing row shows its
// reason in the log.
TEST_F(QueueSafety, AVanishedSourceFailsWithItsReasonAndTheQueueGoesOn)
{
    UseProfile(wxT("mp4.pf"));
    MediaItemData* gone = Add(Make(wxT("gone.avi"), "avi", 2));
    MediaItemData* kept = Add(Make(wxT("kept.avi"), "avi", 2));
    ASSERT_TRUE(wxRemoveFile(gone->source));
    Select(gone);
    Encode();
    // A stuck item would keep the timer running until the two-minute limit.
    ASSERT_TRUE(WaitIdle()) << "the queue must not wait for a file that is gone";
    EXPECT_EQ(gone->state, ITEM_FAILED);
    EXPECT_EQ(kept->state, ITEM_DONE);
    EXPECT_NE(LogText().Find(wxT("gone.avi")), wxNOT_FOUND) << LogText();
    // The progress gauge is hidden again once the run is over.
    EXPECT_FALSE(frame->GetGauge()->IsShown());
}

// Each kind of unreadable source becomes an unusable row, and selecting it puts the reason in the
// log.
TEST_F(QueueSafety, UnusableRowsSayWhy)
{
    UseProfile(wxT("mp4.pf"));
    mvx::test::WriteFile(std::string((fx.Dir() + wxT("/empty.avi")).fn_str()), "");
    // 5000 bytes of text that probe as no known media.
    mvx::test::WriteFile(std::string((fx.Dir() + wxT("/text.avi")).fn_str()), std::string(5000, 't'));
    mvx::test::WriteFile(std::string((fx.Dir() + wxT("/locked.avi")).fn_str()), std::string(5000, 't'));
    ::chmod((fx.Dir() + wxT("/locked.avi")).fn_str(), 0);
    struct Case {
        const wxChar* name;
        const wxChar* reason;
    };
    std::vector<Case> cases = {{wxT("missing.avi"), wxT("No such file")},
                               {wxT("empty.avi"), wxT("empty")},
                               {wxT("text.avi"), wxT("Unknown format")}};
    // Mode 0 stops only non-root users, so the permission case is skipped under root.
    if (::geteuid() != 0)  // root reads every file
        cases.push_back({wxT("locked.avi"), wxT("Permission denied")});
    for (const Case& c : cases) {
        MediaItemData* item = Add(fx.Dir() + wxT("/") + c.name);
        ASSERT_EQ(item->state, ITEM_UNUSABLE) << c.name;
        Select(item);
        EXPECT_NE(LogText().Find(c.reason), wxNOT_FOUND) << c.name << ": " << LogText();
    }
}

// While the selected row converts, the log shows its run and the status line fills; the final stop
// is answered Yes so no engine outlives the test.
TEST_F(QueueSafety, TheLogFollowsTheSelectedRowsRunLive)
{
    UseProfile(wxT("mp4.pf"));
    MediaItemData* item = Add(Make(wxT("watched.avi"), "avi", 20, {"-s", "640x360"}));
    Select(item);
    Encode();
    ASSERT_TRUE(PumpEventsUntil(
        [&] { return item->state == ITEM_CONVERTING && LogText().Find(wxT("watched.avi")) != wxNOT_FOUND; },
        30000))
        << LogText();
    EXPECT_TRUE(PumpEventsUntil([&] { return !frame->GetStatusWnd()->GetStatusLine()->Get().empty(); }, 30000));
    wxTEST_DIALOG(queue->StopEncoding(), wxExpectModal<wxMessageDialog>(wxID_YES));
}

TEST_F(QueueSafety, ANameThatIsNotUtf8ReachesTheEngineByteForByte)
{
    UseProfile(wxT("mp4.pf"));
    // The name's bytes are not valid UTF-8.
    const std::string bytes = fx.Dir().ToStdString() + "/caf\xe9.avi";  // Latin-1
    ASSERT_TRUE(mvx::test::MakeFixture("avi", bytes, {"-t", "2"}));
    // As the file dialog and a drop hand the name over.
    const wxString name(bytes.c_str(), *wxConvFileName);
    ASSERT_FALSE(name.empty());
    MediaItemData* item = Add(name);
    ASSERT_EQ(item->state, ITEM_IDLE);
    Encode();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(item->state, ITEM_DONE) << LogText();
    EXPECT_TRUE(OpensAsMedia(item->target));
}

// An upper-case extension is accepted; a text file and a folder are refused, and the log names
// each one.
TEST_F(QueueSafety, DropsTakeAnyCaseAndSayWhatTheyRefused)
{
    UseProfile(wxT("mp4.pf"));
    CDndFile drop(queue);
    wxArrayString camera;
    camera.Add(Make(wxT("CLIP.AVI"), "avi", 1));
    EXPECT_TRUE(drop.OnDropFiles(5, 5, camera));
    EXPECT_EQ(queue->GetItemCount(), 1u);

    wxArrayString refused;
    refused.Add(fx.Dir() + wxT("/notes.txt"));
    refused.Add(fx.Out());
    // Written before the drop, so the refusal comes from its extension and not from a missing
    // file.
    mvx::test::WriteFile(std::string((fx.Dir() + wxT("/notes.txt")).fn_str()), "notes");
    drop.OnDropFiles(5, 5, refused);
    EXPECT_EQ(queue->GetItemCount(), 1u);
    const wxString log = LogText();
    EXPECT_NE(log.Find(wxT("notes.txt")), wxNOT_FOUND) << log;
    EXPECT_NE(log.Find(wxT("\"txt\" are not supported")), wxNOT_FOUND) << log;
    EXPECT_NE(log.Find(wxT("folder")), wxNOT_FOUND) << log;
}

// An MP3 whose cover picture does not decode probes with a picture stream of
// no size; it still converts, to sound as to video.
TEST_F(QueueSafety, ASourceWithAnUndecodableCoverConverts)
{
    mvx::test::NoDialogs noDialogs;
    const auto clear = [&] {
        wxCommandEvent e(wxEVT_BUTTON, ID_BTN_CLEAR);
        queue->GetEventHandler()->ProcessEvent(e);
    };
    UseProfile(wxT("mp3.pf"));
    // A short AVI converted with the MP3 profile yields real MP3 bytes to place behind the tag.
    MediaItemData* sound = Add(Make(wxT("sound.avi"), "avi", 2));
    Encode();
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(sound->state, ITEM_DONE) << LogText();
    const std::string mp3 = Bytes(sound->target);
    clear();

    // An ID3 tag in front whose cover claims to be a PNG but is not one.
    std::string picture;
    // APIC body: text encoding byte 0, the MIME type ending in a null, picture type 3 (front
    // cover), and an empty description ending in a null.
    picture += '\0';
    picture += std::string("image/png") + '\0';
    picture += '\x03';
    picture += '\0';
    // A real PNG signature followed by 64 filler bytes, so the cover claims to be a PNG but cannot
    // decode; the body totals 1 + 10 + 1 + 1 + 72 = 85 bytes.
    picture += std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\x5a');
    std::string tag = "ID3";
    // ID3v2.3 header: version 3.0 with no flags.
    tag += std::string("\x03\x00\x00", 3);
    const size_t size = 10 + picture.size();
    // The tag size is written as four 7-bit groups: 10 + 85 = 95 becomes 0, 0, 0, 95.
    for (int shift : {21, 14, 7, 0})
        tag += char((size >> shift) & 0x7f);
    tag += "APIC";
    // The frame size is plain big-endian: 85 becomes 0, 0, 0, 85, followed by two zero flag bytes.
    for (int shift : {24, 16, 8, 0})
        tag += char((picture.size() >> shift) & 0xff);
    tag += std::string("\0\0", 2);
    tag += picture;
    const wxString covered = fx.Dir() + wxT("/covered.mp3");
    ASSERT_TRUE(mvx::test::WriteFile(std::string(covered.fn_str()), tag + mp3));

    // The same covered file must convert under an audio-only profile and under a video one.
    for (const wxChar* file : {wxT("mp3.pf"), wxT("aac.pf"), wxT("mp4.pf")}) {
        UseProfile(file);
        MediaItemData* item = Add(covered);
        ASSERT_FALSE(item->fileInfo.videoStreams.empty()) << "the cover must show as a picture stream";
        // The undecodable cover probes as a picture stream of width 0.
        EXPECT_EQ(item->fileInfo.videoStreams[0].width, 0);
        Encode();
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(item->state, ITEM_DONE) << file << ": " << LogText();
        EXPECT_TRUE(OpensAsMedia(item->target)) << file;
        clear();
    }
}
