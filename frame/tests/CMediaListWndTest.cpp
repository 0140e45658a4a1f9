/*
 * Drives CMediaListWnd, the queue panel of a shown CMainFrame, through its buttons, update-UI
 * events and handlers, using generated clips and the fixture's script engine. PanelTest builds the
 * frame and attaches the fixture profile. It also offers helpers to make a clip, add a file and
 * wait for its read, click a button id, and ask whether an id is enabled. The first tests cover
 * adding, removing, column widths, selection, profile changes, trims, and the encode, pause,
 * resume and stop cycle. ReadingTest adds batches of copies, one of them junk, to check that rows
 * are listed before they are read, are read in order, and can be dropped mid-read.
 */
#include "frame/CMediaListWnd.h"

#include "app/CAppPref.h"
#include "app/CProfile.h"
#include "app/QVOLanguage.h"
#include "frame/CInfoDlg.h"
#include "frame/CMainFrame.h"
#include "frame/CMediaListCtrl.h"
#include "frame/CPropfileSet.h"
#include "frame/MediaItemData.h"
#include "frame/QueueEvents.h"
#include "frame/tests/QueueFixture.h"
#include "frame/tests/StallingSources.h"
#include "tests/fixtures/FixtureGen.h"
#include "tests/support/ChildProcess.h"
#include "ui/CLogWnd.h"
#include "ui/CStatusBarWnd.h"

#include <gtest/gtest.h>

#include <wx/gauge.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <algorithm>
#include <chrono>

using namespace mvx;
using mvx::test::PumpEventsUntil;

namespace {

// Each test gets its own fixture, English strings, a shown frame and a queue panel already using
// the fixture profile.
class PanelTest : public ::testing::Test {
protected:
    PanelTest()
    {
        fx.UseScriptEngine();
        g_language.Init(g_pref.GetAppBuddleDir(), wxT("English"));
        profile = fx.Profile();
        frame = new CMainFrame(wxT("Movadrix"));
        frame->Show();
        queue = frame->GetQueuePanel();
        list = queue->GetList();
        queue->SetProfile(profile.get());
    }
    // The destructor body runs before the members are destroyed, so every window is closed while
    // fx and profile still exist.
    ~PanelTest() override { EXPECT_TRUE(mvx::test::CloseAllWindows()); }

    wxString Source(const wxString& name, double seconds = 2)
    {
        const wxString path = fx.Dir() + wxT("/") + name;
        // Writes an avi clip that is `seconds` long at the given path; the length is passed to the
        // generator as -t.
        mvx::test::MakeFixture("avi", std::string(path.utf8_str()), {"-t", std::to_string(seconds)});
        return path;
    }
    // Adds a file and waits until it has been read.
    int Add(const wxString& path)
    {
        // AddFile returns how many rows it added: 1 for an accepted file and -1 for a refused one,
        // as the tests below show.
        const int added = queue->AddFile(list->GetRootItem(), path);
        EXPECT_TRUE(mvx::test::WaitUntilRead(queue));
        return added;
    }
    std::vector<wxTreeItemId> Rows() { return mvx::test::QueueRows(list); }
    void Click(int id)
    {
        // The event goes straight to the panel's handler, so the command has run by the time Click
        // returns.
        wxCommandEvent e(wxEVT_BUTTON, id);
        queue->GetEventHandler()->ProcessEvent(e);
    }
    bool Enabled(int id)
    {
        // The update-UI handler runs at once and sets the event's enabled flag, which is read back
        // here.
        wxUpdateUIEvent e(id);
        queue->GetEventHandler()->ProcessEvent(e);
        return e.GetEnabled();
    }

    mvx::test::QueueFixture fx;
    std::unique_ptr<CProfile> profile;
    CMainFrame* frame = nullptr;
    CMediaListWnd* queue = nullptr;
    CMediaListCtrl* list = nullptr;
};

} // namespace

TEST_F(PanelTest, AddingListsAndRefuses)
{
    const wxString clip = Source(wxT("clip.avi"), 3);
    EXPECT_EQ(Add(clip), 1);
    const wxTreeItemId row = Rows().at(0);
    EXPECT_EQ(list->GetItemText(row, 0), wxT("clip"));
    // The duration and format columns start with a space. Column 4 reads "-" for a row that was
    // read and is waiting.
    EXPECT_EQ(list->GetItemText(row, 1), wxT(" 00:00:03"));
    EXPECT_EQ(list->GetItemText(row, 2), wxT(" avi"));
    EXPECT_EQ(list->GetItemText(row, 4), wxT("-"));
    // The row's own profile takes its output name from the file name without its extension.
    EXPECT_EQ(queue->GetMediaItemData(row)->GetProfile()->GetOutputName(), wxT("clip"));

    // Not media: listed as unusable with a zero duration.
    mvx::test::WriteFile(std::string((fx.Dir() + wxT("/junk.avi")).utf8_str()), "junk");
    EXPECT_EQ(Add(fx.Dir() + wxT("/junk.avi")), 1);
    EXPECT_EQ(list->GetItemText(Rows().at(1), 4), g_language.GetString(125));

    // Folders and bundles are refused, a folder merely named like one is not.
    EXPECT_EQ(Add(fx.Dir()), -1);
    // A path under a folder ending in .app is refused. The my.apps folder below shows that a
    // similar name is accepted.
    EXPECT_EQ(Add(fx.Dir() + wxT("/Movadrix.app/Contents/x.avi")), -1);
    wxFileName::Mkdir(fx.Dir() + wxT("/my.apps"));
    wxCopyFile(clip, fx.Dir() + wxT("/my.apps/x.avi"));
    EXPECT_EQ(Add(fx.Dir() + wxT("/my.apps/x.avi")), 1);
    // The rows are clip, junk and my.apps/x.avi; none of the refusals counts.
    EXPECT_EQ(queue->GetItemCount(), 3u);

    queue->SetProfile(nullptr);
    // Without a profile, even a good clip is refused.
    EXPECT_EQ(Add(clip), -1);
}

TEST_F(PanelTest, DropsKeepListedTypesAndReportWhatWasAdded)
{
    const wxString clip = Source(wxT("clip.avi"));
    wxArrayString none;
    none.Add(fx.Dir() + wxT("/x.a"));
    none.Add(fx.Dir() + wxT("/noext"));
    none.Add(fx.Dir() + wxT("/notes.txt"));
    // None of the three types is accepted, so AddFiles reports false and lists nothing.
    EXPECT_FALSE(queue->AddFiles(none));
    EXPECT_EQ(queue->GetItemCount(), 0u);

    wxArrayString some = none;
    some.Add(clip);
    // One accepted path among the refused ones is enough for true.
    EXPECT_TRUE(queue->AddFiles(some));
    EXPECT_EQ(queue->GetItemCount(), 1u);
}

TEST_F(PanelTest, RemoveAndClear)
{
    const wxString clip = Source(wxT("clip.avi"));
    for (int i = 0; i < 3; ++i)
        Add(clip);
    // Remove stays disabled until a row is selected.
    EXPECT_FALSE(Enabled(ID_BTN_REMOVE));
    list->SelectItem(Rows().at(1));
    EXPECT_TRUE(Enabled(ID_BTN_REMOVE));
    Click(ID_BTN_REMOVE);
    EXPECT_EQ(queue->GetItemCount(), 2u);
    EXPECT_TRUE(Enabled(ID_BTN_CLEAR));
    Click(ID_BTN_CLEAR);
    EXPECT_EQ(queue->GetItemCount(), 0u);
    // Once the list is empty, both Clear and Encode are disabled.
    EXPECT_FALSE(Enabled(ID_BTN_CLEAR));
    EXPECT_FALSE(Enabled(ID_BTN_ENCODE));
    Click(ID_BTN_CLEAR);  // clearing an empty list does nothing
}

TEST_F(PanelTest, ColumnWidthsFollowThePanel)
{
    queue->SetSize(740, 300);
    queue->AdjustWidth();
    // The five widths add up to 738 for the 740-pixel panel, and the last column is wider than the
    // three middle ones.
    const int expected[] = {250, 120, 120, 120, 128};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list->GetColumnWidth(i), expected[i]) << i;
}

TEST_F(PanelTest, SelectionFillsFileInfoAndClearsLogAndStatus)
{
    Add(Source(wxT("clip.avi")));
    frame->GetStatusWnd()->WriteText(wxT("old"));
    frame->GetLogWnd()->AddLog(wxT("old\n"));
    list->SelectItem(Rows().at(0));
    // The change handler is called directly, so the test does not depend on selection events being
    // delivered.
    queue->MediaListItemChangedHandler(Rows().at(0));
    const wxString info = frame->GetInfoDlg()->GetTextCtrl()->GetValue();
    EXPECT_TRUE(info.Contains(wxT("clip.avi"))) << info;
    EXPECT_TRUE(info.Contains(wxT("00:00:02"))) << info;
    EXPECT_EQ(frame->GetStatusWnd()->GetText(), wxEmptyString);
    EXPECT_EQ(frame->GetLogWnd()->GetBuffer()->Text(), wxEmptyString);
}

TEST_F(PanelTest, ProfileChangeReclonesOnlyOtherProfilesAndKeepsTrims)
{
    const wxString clip = Source(wxT("clip.avi"));
    Add(clip);
    Add(clip);
    const auto rows = Rows();
    list->SelectItem(rows[0]);
    // Both rows are now selected, so the SetProfile calls below act on both.
    list->SelectItem(rows[1], wxTreeItemId(), false);
    CProfile* before = queue->GetMediaItemData(rows[0])->GetProfile();
    before->SetVal(wxT("b"), wxT("96"));
    // A mark is set by hand on row 0 so the test can see what happens to it.
    list->SetImageFlag(rows[0], 4);

    queue->SetProfile(profile.get());  // same name: clones and trims kept
    EXPECT_EQ(queue->GetMediaItemData(rows[0])->GetProfile(), before);
    EXPECT_NE(list->GetImageFlag(rows[0]), -1);

    // Another profile: fresh clones, each with the row's own output name and
    // trim; the mark follows the trim the row carries.
    CProfile* trimmed = queue->GetMediaItemData(rows[1])->GetProfile();
    trimmed->SetVal(wxT("ss"), wxT("00:00:01"));
    trimmed->SetVal(wxT("t"), wxT("1"));
    list->SetImageFlag(rows[1], 4);
    auto other = fx.Profile("avi", "avi");
    queue->SetProfile(other.get());
    // Row 0 never had a trim, so the new clone drops the hand-set mark (-1) but keeps the output
    // name "clip".
    CProfile* after = queue->GetMediaItemData(rows[0])->GetProfile();
    EXPECT_EQ(after->GetDefExt(), wxT("avi"));
    EXPECT_EQ(after->GetOutputName(), wxT("clip"));
    EXPECT_EQ(list->GetImageFlag(rows[0]), -1);
    after = queue->GetMediaItemData(rows[1])->GetProfile();
    EXPECT_EQ(after->GetDefExt(), wxT("avi"));
    EXPECT_EQ(after->GetVal(wxT("ss")), wxT("00:00:01"));
    EXPECT_EQ(after->GetVal(wxT("t")), wxT("1"));
    // Row 1 carries ss and t, so the new clone keeps both and the row keeps its mark.
    EXPECT_EQ(list->GetImageFlag(rows[1]), 4);

    EXPECT_EQ(list->GetItemText(rows[0], 3), wxT("AVI"));
    ProfileList selected;
    queue->GetProfileList(selected);
    // With both rows selected, the list holds two profiles.
    EXPECT_EQ(selected.size(), 2u);

    // A profile with a length of its own keeps it for a row never trimmed.
    const std::string own = std::string(fx.Dir().utf8_str()) + "/own.pf";
    // The file's t line is written so that applying it leaves the row's t at 1.
    mvx::test::WriteFile(own, "[Main]\nName=Own\nFormat=avi\nExtName=avi\n[Parameter]\n"
                              "ss=0,00:00:00,00:00:00\nt=0,1,1\n");
    CProfileFromFile ownProfile;
    ASSERT_TRUE(ownProfile.SetProfileFile(wxString::FromUTF8(own)));
    // Only row 0 is selected now, so row 1 keeps its clone.
    list->UnselectAll();
    list->SelectItem(rows[0]);
    queue->SetProfile(&ownProfile);
    EXPECT_EQ(queue->GetMediaItemData(rows[0])->GetProfile()->GetVal(wxT("t")), wxT("1"));
    // ownProfile is a local, so the fixture profile goes back in before the local is destroyed.
    queue->SetProfile(profile.get());
}

// A finished row that takes another profile has no file of that profile
// yet: it goes back to waiting instead of reading "Done" beside a format it
// was never converted to.
TEST_F(PanelTest, AFinishedRowGivenAnotherProfileWaitsAgain)
{
    Add(Source(wxT("clip.avi")));
    const wxTreeItemId row = Rows().at(0);
    list->SelectItem(row);
    MediaItemData* item = queue->GetMediaItemData(row);
    // The state is set directly so the row reads as a finished conversion without running one.
    item->state = ITEM_DONE;
    item->percent = 100;

    queue->SetProfile(profile.get());  // same profile: still done
    EXPECT_EQ(item->state, ITEM_DONE);

    auto other = fx.Profile("avi", "avi");
    queue->SetProfile(other.get());
    EXPECT_EQ(item->state, ITEM_IDLE);
    EXPECT_EQ(item->percent, 0);
    EXPECT_EQ(list->GetItemText(row, 4), wxT("-"));
    // `other` is a local, so the fixture profile is restored before `other` is destroyed.
    queue->SetProfile(profile.get());
}

TEST_F(PanelTest, TrimMarkFromThePropertyGrid)
{
    Add(Source(wxT("clip.avi"), 4));
    const wxTreeItemId row = Rows().at(0);
    list->SelectItem(row);
    CProfile* clone = queue->GetMediaItemData(row)->GetProfile();
    ASSERT_TRUE(clone->HasOption(wxT("t"))) << "the test profile carries no trim options";
    clone->SetVal(wxT("t"), wxT("00:00:02"));
    // The grid's trim-changed event makes the panel check the selected row's trim again and mark
    // it.
    wxCommandEvent trimmed(wxEVT_TRIM_STATE_CHANGED, 0);
    queue->GetEventHandler()->ProcessEvent(trimmed);
    EXPECT_NE(list->GetImageFlag(row), -1);
}

TEST_F(PanelTest, EncodePauseResumeAndStopThroughTheButtons)
{
    const wxString slow = Source(wxT("slow.avi"));
    Add(slow);
    Add(Source(wxT("b.avi")));
    MediaItemData* item = queue->GetItems().at(0);

    // The first click starts the queue. While it is converting, the same button pauses everything,
    // then resumes.
    Click(ID_BTN_ENCODE);
    EXPECT_TRUE(queue->IsEncoding(true));
    ASSERT_TRUE(PumpEventsUntil([&] { return item->state == ITEM_CONVERTING; }, 3000));
    // Adding is disabled while a conversion runs, and Stop is enabled.
    EXPECT_FALSE(Enabled(ID_BTN_ADD));
    EXPECT_TRUE(Enabled(ID_BTN_STOP));

    Click(ID_BTN_ENCODE);  // pause all
    EXPECT_EQ(item->state, ITEM_PAUSED);
    Click(ID_BTN_ENCODE);  // continue
    EXPECT_EQ(item->state, ITEM_RESUMING);
    ASSERT_TRUE(PumpEventsUntil([&] { return item->state == ITEM_CONVERTING; }, 3000));

    {
        // wxTEST_DIALOG answers the stop confirmation. No leaves the row converting; Yes stops it.
        wxTEST_DIALOG(Click(ID_BTN_STOP), wxExpectModal<wxMessageDialog>(wxID_NO));
    }
    EXPECT_EQ(item->state, ITEM_CONVERTING);
    {
        wxTEST_DIALOG(Click(ID_BTN_STOP), wxExpectModal<wxMessageDialog>(wxID_YES));
    }
    EXPECT_EQ(item->state, ITEM_STOPPED);
    // The script's partial target is no media: a stop leaves none.
    EXPECT_FALSE(wxFileExists(item->target));
    // Waiting until the queue timer stops lets the queue wind down before the gauge and the status
    // text are checked.
    ASSERT_TRUE(PumpEventsUntil([&] { return !queue->GetTimer().IsRunning(); }, 5000));
    EXPECT_FALSE(frame->GetGauge()->IsShown());
    EXPECT_EQ(list->GetItemText(Rows().at(0), 4), g_language.GetString(124));
}

TEST_F(PanelTest, ReencodeQuestion)
{
    Add(Source(wxT("a.avi")));
    MediaItemData* item = queue->GetItems().at(0);
    // A row marked done asks before it is converted again. Answering No keeps it done.
    item->state = ITEM_DONE;
    {
        wxTEST_DIALOG(Click(ID_BTN_ENCODE), wxExpectModal<wxMessageDialog>(wxID_NO));
    }
    EXPECT_EQ(item->state, ITEM_DONE);
    {
        wxTEST_DIALOG(Click(ID_BTN_ENCODE), wxExpectModal<wxMessageDialog>(wxID_YES));
    }
    EXPECT_EQ(item->state, ITEM_QUEUED);
    // Answering Yes queues the row, and it converts again and ends done within 10 seconds.
    ASSERT_TRUE(PumpEventsUntil([&] { return !queue->GetTimer().IsRunning(); }, 10000));
    EXPECT_EQ(item->state, ITEM_DONE);
}

TEST_F(PanelTest, CommandsOnTheSelectionOnly)
{
    Add(Source(wxT("slow.avi")));
    Add(Source(wxT("other.avi")));
    MediaItemData* chosen = queue->GetItems().at(0);
    MediaItemData* other = queue->GetItems().at(1);
    list->SelectItem(Rows().at(0));
    wxCommandEvent none;
    // The handlers are called directly with an empty event and act only on the selected row; the
    // other row stays idle.
    queue->OnFileEncodeSelected(none);
    EXPECT_EQ(chosen->state, ITEM_QUEUED);
    EXPECT_EQ(other->state, ITEM_IDLE);
    ASSERT_TRUE(PumpEventsUntil([&] { return chosen->state == ITEM_CONVERTING; }, 3000));
    EXPECT_TRUE(queue->IsSelectedEncoding(true));
    queue->OnFilePauseSelected(none);
    EXPECT_EQ(chosen->state, ITEM_PAUSED);
    EXPECT_FALSE(queue->IsSelectedEncoding(true));
    // Once the row is paused, IsSelectedEncoding(true) reports false and IsSelectedEncoding(false)
    // reports true.
    EXPECT_TRUE(queue->IsSelectedEncoding(false));
    queue->OnFileStopSelected(none);
    EXPECT_EQ(chosen->state, ITEM_STOPPED);
    EXPECT_EQ(other->state, ITEM_IDLE);
}

TEST_F(PanelTest, BusyStateReachesTheProfilePanelAndTheLogButtonShowsTheLog)
{
    auto states = std::make_shared<std::vector<int>>();
    frame->GetProfilePanel()->Bind(wxEVT_ENCODING_STATE_CHANGED,
                                   [states](wxCommandEvent& e) { states->push_back(e.GetInt()); });
    Add(Source(wxT("a.avi")));
    Click(ID_BTN_ENCODE);
    ASSERT_TRUE(PumpEventsUntil([&] { return states->size() >= 2; }, 10000));
    // The profile panel gets exactly two state events, 1 when encoding starts and then 0 when it
    // ends.
    EXPECT_EQ(*states, (std::vector<int>{1, 0}));

    // The log button is sent to the frame, not to the queue panel.
    wxCommandEvent log(wxEVT_BUTTON, ID_LOG_BUTTON);
    frame->GetEventHandler()->ProcessEvent(log);
    EXPECT_TRUE(frame->GetLogWnd()->IsShown());
    EXPECT_EQ(frame->GetLogWnd()->GetTitle(), g_language.GetString(755));
}

TEST_F(PanelTest, ClosingTheWindowWhileConvertingLeavesNoEngineRunning)
{
    Add(Source(wxT("slow-a.avi")));
    Add(Source(wxT("slow-b.avi")));
    Click(ID_BTN_ENCODE);
    // Both rows convert at the same time, so two engine processes are counted.
    ASSERT_TRUE(PumpEventsUntil([&] { return mvx::test::CountProcesses(fx.Engine()) == 2; }, 10000));

    // The weak reference becomes null once the frame is destroyed, which shows that the close has
    // finished.
    wxWeakRef<CMainFrame> open(frame);
    {
        // Closing during a conversion asks first, and Yes lets the close go on.
        wxTEST_DIALOG(frame->Close(), wxExpectModal<wxMessageDialog>(wxID_YES));
    }
    ASSERT_TRUE(PumpEventsUntil([&] { return !open; }, 10000));
    // The frame has been freed; setting the pointer to null keeps the code below from using it.
    frame = nullptr;
    // The engines would run on for seconds: they are gone at once.
    EXPECT_TRUE(PumpEventsUntil([&] { return mvx::test::CountProcesses(fx.Engine()) == 0; }, 2000))
        << mvx::test::CountProcesses(fx.Engine()) << " engines still running";
}

// ---- reading in the background --------------------------------------------

namespace {

class ReadingTest : public PanelTest {
protected:
    // `count` sources in the order given: copies of two clips (2 s and 3 s
    // long, alternating), with a file that is no media at `junkAt`.
    wxArrayString Sources(int count, int junkAt)
    {
        const wxString two = Source(wxT("two.avi"), 2);
        const wxString three = Source(wxT("three.avi"), 3);
        wxArrayString paths;
        for (int i = 0; i < count; ++i) {
            // The names c00, c01 and so on make the list order easy to check. With junkAt = 5,
            // file c05 holds plain text.
            const wxString path = fx.Dir() + wxString::Format(wxT("/c%02d.avi"), i);
            if (i == junkAt)
                mvx::test::WriteFile(std::string(path.utf8_str()), "no media here");
            else
                wxCopyFile(i % 2 ? three : two, path);
            paths.Add(path);
        }
        return paths;
    }
    wxString Reading(size_t n) { return wxString::Format(g_language.GetString(0x7E1), static_cast<int>(n)); }
};

} // namespace

TEST_F(ReadingTest, RowsAreListedAtOnceAndReadInTheOrderGiven)
{
    const int count = 16;
    const wxArrayString paths = Sources(count, 5);
    EXPECT_TRUE(queue->AddFiles(paths));

    // Listed before any source is read: the window is free again at once.
    std::vector<wxTreeItemId> rows = Rows();
    ASSERT_EQ(rows.size(), size_t(count));
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(list->GetItemText(rows[i], 0), wxString::Format(wxT("c%02d"), i));
        // Until a row is read, column 4 shows string 0x7E.
        EXPECT_EQ(list->GetItemText(rows[i], 4), g_language.GetString(0x7E)) << i;
    }
    EXPECT_EQ(queue->GetReadingCount(), size_t(count));
    // The status line starts with the full count, 16.
    EXPECT_EQ(frame->GetStatusWnd()->GetText(), Reading(count));

    // The status line counts down as the rows are read.
    std::vector<wxString> seen;
    // Records each new status text for up to 60 seconds, until no row is still being read.
    ASSERT_TRUE(PumpEventsUntil([&] {
        const wxString text = frame->GetStatusWnd()->GetText();
        if (seen.empty() || seen.back() != text)
            seen.push_back(text);
        return queue->GetReadingCount() == 0;
    }, 60000));
    EXPECT_EQ(frame->GetStatusWnd()->GetText(), wxEmptyString);
    EXPECT_EQ(seen.front(), Reading(count));

    rows = Rows();
    ASSERT_EQ(rows.size(), size_t(count));
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const MediaItemData* item = queue->GetMediaItemData(rows[i]);
        EXPECT_EQ(item->source, paths[i]);
        EXPECT_FALSE(item->IsReading());
        // Row 5 is the junk file, so it reads as unusable with a zero duration.
        if (i == 5) {
            EXPECT_EQ(item->state, ITEM_UNUSABLE);
            EXPECT_EQ(list->GetItemText(rows[i], 4), g_language.GetString(125));
            EXPECT_EQ(list->GetItemText(rows[i], 1), wxT(" 00:00:00"));
            EXPECT_TRUE(item->problem.Contains(wxT("Unknown format"))) << item->problem;
            continue;
        }
        EXPECT_EQ(item->state, ITEM_IDLE);
        // Odd rows are copies of the 3-second clip, even rows of the 2-second clip.
        EXPECT_EQ(item->duration, i % 2 ? 3 : 2);
        EXPECT_EQ(list->GetItemText(rows[i], 1), i % 2 ? wxT(" 00:00:03") : wxT(" 00:00:02"));
        EXPECT_EQ(list->GetItemText(rows[i], 4), wxT("-"));
        EXPECT_EQ(item->fileInfo.videoStreams.size(), 1u);
    }
}

TEST_F(ReadingTest, ConvertWaitsForRowsStillBeingRead)
{
    const wxArrayString paths = Sources(6, 2);
    EXPECT_TRUE(queue->AddFiles(paths));
    queue->GetQueue().SetMaxProgressNum(3);
    // No engine starts for a row before its probe is in.
    bool startedUnread = false;
    // The hook runs on each queue tick. It notes any row that is still being read yet has left
    // ITEM_QUEUED.
    queue->SetOnTick([&] {
        for (MediaItemData* item : queue->GetItems())
            startedUnread = startedUnread || (item->IsReading() && item->state != ITEM_QUEUED);
    });
    Click(ID_BTN_ENCODE);
    // The click queues every row, whether or not it has been read yet.
    for (MediaItemData* item : queue->GetItems())
        EXPECT_EQ(item->state, ITEM_QUEUED);
    EXPECT_TRUE(queue->IsEncoding(true));

    ASSERT_TRUE(PumpEventsUntil([&] { return !queue->GetTimer().IsRunning(); }, 60000));
    // The hook is removed while the variables its lambda captures still exist.
    queue->SetOnTick({});
    EXPECT_FALSE(startedUnread);
    const CConvertQueue::Items items = queue->GetItems();
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i]->state, i == 2 ? ITEM_UNUSABLE : ITEM_DONE) << i;
    // Every readable row ran once; the unreadable one never did.
    const std::string calls = mvx::test::ReadFile(fx.CallLog());
    // Five of the six files are readable, and each leaves one call-log line. The junk file, c02,
    // never shows up.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 5) << calls;
    EXPECT_EQ(calls.find("c02.avi"), std::string::npos) << calls;
}

TEST_F(ReadingTest, RowsRemovedWhileBeingReadAreDroppedQuietly)
{
    const wxArrayString paths = Sources(16, -1);
    EXPECT_TRUE(queue->AddFiles(paths));
    std::vector<wxTreeItemId> rows = Rows();
    // Five rows spread across the list are selected while all 16 are still being read.
    for (int i : {0, 3, 4, 9, 15})
        list->SelectItem(rows[i], wxTreeItemId(), false);
    Click(ID_BTN_REMOVE);
    EXPECT_EQ(queue->GetItemCount(), 11u);
    // The reading count falls with the removed rows: 16 - 5 = 11.
    EXPECT_EQ(queue->GetReadingCount(), 11u);
    EXPECT_EQ(frame->GetStatusWnd()->GetText(), Reading(11));
    ASSERT_TRUE(mvx::test::WaitUntilRead(queue));

    rows = Rows();
    std::vector<wxString> left;
    for (const wxTreeItemId& row : rows) {
        left.push_back(list->GetItemText(row, 0));
        EXPECT_EQ(queue->GetMediaItemData(row)->state, ITEM_IDLE);
    }
    // The surviving rows keep their order, and each is read to idle.
    EXPECT_EQ(left, (std::vector<wxString>{wxT("c01"), wxT("c02"), wxT("c05"), wxT("c06"), wxT("c07"), wxT("c08"),
                                           wxT("c10"), wxT("c11"), wxT("c12"), wxT("c13"), wxT("c14")}));

    // Cleared while being read: nothing comes back.
    EXPECT_TRUE(queue->AddFiles(paths));
    Click(ID_BTN_CLEAR);
    // Clearing drops the pending reads at once. Pumping events afterwards shows that no late
    // result brings a row back.
    EXPECT_EQ(queue->GetReadingCount(), 0u);
    mvx::test::PumpEvents(200);
    EXPECT_EQ(queue->GetItemCount(), 0u);
    EXPECT_EQ(frame->GetStatusWnd()->GetText(), wxEmptyString);
}

// Whatever a file does while it is read, its row goes at once: a title set
// whose probe program hangs is no longer read once its row is removed, the
// list cleared or the window closed; a named pipe is listed as unusable
// without being read.
TEST_F(ReadingTest, RowsBeingReadGoAtOnceWhateverTheirFilesDo)
{
    mvx::test::TempDir dir;
    // While it exists, a probe program is in place that never finishes.
    mvx::test::HangingProbeProgram program(dir);
    const wxString ifo = fx.Dir() + wxT("/VTS_01_0.IFO");
    mvx::test::WriteFile(std::string(ifo.utf8_str()), "");
    const std::string pipePath = std::string(fx.Dir().utf8_str()) + "/stall.mp4";
    mvx::test::StalledPipe pipe(pipePath, "no media");

    EXPECT_EQ(Add(wxString::FromUTF8(pipePath)), 1);
    ASSERT_EQ(queue->GetItemCount(), 1u);
    const MediaItemData* piped = queue->GetMediaItemData(Rows()[0]);
    EXPECT_EQ(piped->state, ITEM_UNUSABLE);
    EXPECT_TRUE(piped->problem.StartsWith(wxT("A named pipe is not a media file"))) << piped->problem;
    // The pipe's data is still unread, so the pipe was marked unusable without being opened for
    // reading.
    EXPECT_EQ(pipe.Unread(), "no media");
    Click(ID_BTN_CLEAR);

    // Longer than anything here takes unless a probe holds it.
    const int kHangMs = 10000;
    // Each way of dropping the row must stop the hanging program. "close" comes last because the
    // frame is gone after it.
    for (const char* way : {"remove", "clear", "close"}) {
        SCOPED_TRACE(way);
        EXPECT_EQ(queue->AddFile(list->GetRootItem(), ifo), 1);
        // The row is known to be mid-read only once the program is running.
        ASSERT_TRUE(PumpEventsUntil([&] { return program.Running() == 1; }, kHangMs));
        EXPECT_EQ(queue->GetReadingCount(), 1u);
        if (way == std::string("remove")) {
            list->SelectItem(Rows()[0]);
            Click(ID_BTN_REMOVE);
        } else if (way == std::string("clear")) {
            Click(ID_BTN_CLEAR);
        } else {
            wxWeakRef<CMainFrame> open(frame);
            const auto start = std::chrono::steady_clock::now();
            frame->Close();
            ASSERT_TRUE(PumpEventsUntil([&] { return !open; }, kHangMs));
            frame = nullptr;
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kHangMs))
                << "the window's end waited on the probe program";
        }
        EXPECT_TRUE(PumpEventsUntil([&] { return program.Running() == 0; }, kHangMs)) << "the probe program runs on";
        // After a close there is no panel left to ask.
        if (frame) {
            EXPECT_EQ(queue->GetReadingCount(), 0u);
        }
    }
}

TEST_F(ReadingTest, TheShownRowTrimAndTrimCommandFollowTheProbe)
{
    const wxString clip = Source(wxT("clip.avi"), 4);
    // The file is added without waiting, so the row is still being read when it is selected.
    queue->AddFile(list->GetRootItem(), clip);
    const wxTreeItemId row = Rows().at(0);
    list->SelectItem(row);
    queue->MediaListItemChangedHandler(row);
    // The info dialog has nothing to show until the probe is in, and Trim stays disabled until the
    // length is known.
    EXPECT_EQ(frame->GetInfoDlg()->GetTextCtrl()->GetValue(), wxEmptyString);
    EXPECT_FALSE(Enabled(ID_BTN_TRIM)) << "the length is not known yet";

    // A trim from the property grid while the row is read is judged
    // against the length found.
    queue->GetMediaItemData(row)->GetProfile()->SetVal(wxT("t"), wxT("00:00:02"));
    wxCommandEvent trimmed(wxEVT_TRIM_STATE_CHANGED, 0);
    queue->GetEventHandler()->ProcessEvent(trimmed);

    ASSERT_TRUE(mvx::test::WaitUntilRead(queue));
    const wxString info = frame->GetInfoDlg()->GetTextCtrl()->GetValue();
    EXPECT_TRUE(info.Contains(wxT("clip.avi"))) << info;
    EXPECT_TRUE(info.Contains(wxT("00:00:04"))) << info;
    // The 2-second trim is judged against the 4-second length found, so the row gets a mark.
    EXPECT_NE(list->GetImageFlag(row), -1);
    EXPECT_TRUE(Enabled(ID_BTN_TRIM));
    EXPECT_EQ(queue->GetMediaItemData(row)->GetProfile()->GetOutputName(), wxT("clip"));
}
