// The profile chosen in the side bar decides what the real engine writes,
// and the choice outlives the application; a row's trim outlives a change of
// its profile, and a row whose engine has started keeps the profile it
// converts with.
#include "frame/tests/ProfilePanelFixture.h"

#include "app/QVORedir.h"
#include "frame/CAdvPropCtrl.h"
#include "frame/CDRMListCtrl.h"
#include "frame/GetAVFileInfo.h"
#include "frame/tests/DialogAnswers.h"
#include "player/CTrimDlg.h"
#include "player/CTrimPanel.h"
#include "tests/support/ChildProcess.h"

#include <wx/app.h>
#include <wx/dir.h>

#include <algorithm>

#include <signal.h>

extern "C" {
#include <libavformat/avformat.h>
}

using namespace mvx::test;

namespace {

// The media types of the file's streams, or empty when it does not open.
std::vector<AVMediaType> StreamTypes(const wxString& path)
{
    std::vector<AVMediaType> types;
    AVFormatContext* ctx = nullptr;
    if (avformat_open_input(&ctx, path.utf8_str(), nullptr, nullptr) != 0)
        return types;
    if (avformat_find_stream_info(ctx, nullptr) >= 0) {
        for (unsigned i = 0; i < ctx->nb_streams; ++i)
            types.push_back(ctx->streams[i]->codecpar->codec_type);
    }
    avformat_close_input(&ctx);
    return types;
}

// The length of a written file as the queue's own probe reads it.
double ProbedSeconds(const wxString& path)
{
    _QVOFileInfo info;
    if (!GetAVFileInfo(path, info))
        return 0;
    return info.hours * 3600.0 + info.minutes * 60 + info.seconds + info.microseconds / 1e6;
}

void Click(wxEvtHandler* handler, int id)
{
    wxCommandEvent event(wxEVT_BUTTON, id);
    handler->ProcessEvent(event);
}

// Trims the row through the queue's trim command, as the user does: the
// dialog opens for the selected row, takes the begin and the end, and OK.
void TrimRow(ProfilePanelFixture& t, int row, long start, long length)
{
    t.Select({row});
    t.queue->GetList()->SelectItem(t.Rows()[row]);  // a click: the row becomes the current one too
    wxTheApp->CallAfter([start, length] {
        CTrimDlg* dialog = nullptr;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<CTrimDlg*>(w))
                dialog = d;
        ASSERT_NE(dialog, nullptr);
        dialog->GetPanel()->SetTrimTimes(start, length);
        Click(dialog->GetEventHandler(), wxID_OK);
        // A test that failed half-way leaves no modal loop behind.
        if (dialog->IsModal())
            dialog->EndModal(wxID_CANCEL);
    });
    Click(t.queue->GetEventHandler(), ID_BTN_TRIM);
}

// The files of the output folder with this extension.
size_t OutputsEndingWith(const wxString& folder, const wxString& ext)
{
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, wxT("*") + ext, wxDIR_FILES);
    return files.size();
}

} // namespace

// A trim is the user's work on the file, not a setting of a format: it stays
// when the row's profile changes, alone or with other selected rows, and the
// engine converts the trimmed range.
TEST(ProfileEndToEnd, ATrimOutlivesAProfileChange)
{
    ProfilePanelFixture t;
    if (!wxFileExists(wxString::FromUTF8(t.fx.Engine())))
        GTEST_SKIP() << "the engine is not built";
    t.Open();
    t.Choose(wxT("iPod"));
    t.Add(wxT("alone.avi"), 10);
    t.Add(wxT("first.avi"), 10);
    t.Add(wxT("second.avi"), 10);
    const struct {
        long start, length;
    } trims[] = {{3, 4}, {2, 5}, {6, 3}};
    for (int i = 0; i < 3; ++i) {
        TrimRow(t, i, trims[i].start, trims[i].length);
        ASSERT_EQ(t.queue->GetItems()[i]->GetProfile()->GetDuration(), trims[i].length * 1000000);
    }

    t.Select({0});
    t.Choose(wxT("AVI"));
    // The Advanced page shows the row's trim, not the whole clip.
    CDRMListCtrl* grid = t.panel->GetGridPanel()->GetListCtrl();
    EXPECT_EQ(grid->GetItemText(grid->FindOptionRow(wxT("ss")), 1), wxT("00:00:03"));
    EXPECT_EQ(grid->GetItemText(grid->FindOptionRow(wxT("t")), 1), wxT("4"));
    t.Select({1, 2});
    t.Choose(wxT("AVI"));

    const std::vector<wxTreeItemId> rows = t.Rows();
    const std::vector<MediaItemData*> items = t.queue->GetItems();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CProfile* clone = items[i]->GetProfile();
        EXPECT_EQ(clone->GetProfileName(true), wxT("AVI"));
        EXPECT_EQ(clone->GetStartTime(), trims[i].start * 1000000);
        EXPECT_EQ(clone->GetDuration(), trims[i].length * 1000000);
        EXPECT_EQ(t.queue->GetList()->GetImageFlag(rows[i]), 4) << "the row keeps its trimmed mark";
    }

    Click(t.queue->GetEventHandler(), ID_BTN_ENCODE);
    ASSERT_TRUE(PumpEventsUntil([&] { return !t.queue->GetTimer().IsRunning(); }, 120000));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i]->state, ITEM_DONE);
        EXPECT_TRUE(items[i]->target.EndsWith(wxT(".avi"))) << items[i]->target;
        EXPECT_NEAR(ProbedSeconds(items[i]->target), static_cast<double>(trims[i].length), 0.1) << items[i]->target;
    }
}

// A row whose conversion is paused keeps the profile its file is converted
// with: the side bar is read-only for it as for a converting row, while an
// idle row beside it can still change. Each row's file has the extension of
// the profile it shows.
TEST(ProfileEndToEnd, APausedRowKeepsTheProfileItConvertsWith)
{
    ProfilePanelFixture t;
    if (!wxFileExists(wxString::FromUTF8(t.fx.Engine())))
        GTEST_SKIP() << "the engine is not built";
    // One engine at a time, so the second row waits and is idle after the pause.
    g_pref.PutString(wxT("ProgressNum"), wxT("1"), wxT("Preferences"));
    t.Open();
    t.Choose(wxT("iPod"));
    // Long enough that the pause meets the engine still converting.
    MediaItemData* paused = t.Add(wxT("paused.avi"), 60);
    MediaItemData* idle = t.Add(wxT("idle.avi"), 2);
    const std::vector<wxTreeItemId> rows = t.Rows();

    Click(t.queue->GetEventHandler(), ID_BTN_ENCODE);
    ASSERT_TRUE(PumpEventsUntil([&] { return paused->GetDriver() && paused->GetDriver()->GetEncodedSeconds() > 0; },
                                30000));
    WithoutDialogs([&] { Click(t.queue->GetEventHandler(), ID_BTN_ENCODE); });  // pause
    ASSERT_EQ(paused->state, ITEM_PAUSED);
    ASSERT_EQ(idle->state, ITEM_IDLE);
    ASSERT_TRUE(PumpEventsUntil([&] { return !t.panel->IsEncoding(); }, 5000));

    const auto locked = [&] {
        return !t.panel->GetProfileCombo()->IsEnabled() && !t.panel->GetVideoCombo()->IsEnabled() &&
               !t.panel->GetAudioCombo()->IsEnabled() && !t.panel->GetOutputNameCtrl()->IsEnabled() &&
               t.panel->GetGridPanel()->GetListCtrl()->IsReadOnly();
    };
    t.Select({1});
    EXPECT_FALSE(locked()) << "an idle row beside a paused one can change";
    t.Select({0, 1});
    EXPECT_TRUE(locked()) << "a selection holding the paused row";
    t.Select({0});
    EXPECT_TRUE(locked());
    // A choice that reaches the queue anyway leaves the paused row as it is.
    t.Choose(wxT("AVI"));
    EXPECT_EQ(paused->GetProfile()->GetProfileName(true), wxT("iPod"));
    EXPECT_EQ(t.queue->GetList()->GetItemText(rows[0], 3), wxT("iPod"));
    EXPECT_EQ(t.panel->GetProfileCombo()->GetStringSelection(),
              t.panel->GetProfileCombo()->GetString(t.panel->FindProfile(wxT("iPod"), false)))
        << "the side bar shows the row's own profile";

    t.Select({1});
    t.Choose(wxT("AVI"));
    EXPECT_EQ(idle->GetProfile()->GetProfileName(true), wxT("AVI"));

    Click(t.queue->GetEventHandler(), ID_BTN_ENCODE);  // resume, and start the idle row after it
    ASSERT_TRUE(PumpEventsUntil([&] { return !t.queue->GetTimer().IsRunning(); }, 180000));
    const struct {
        MediaItemData* item;
        const char* shown;
        const char* ext;
    } expected[] = {{paused, "iPod", ".mp4"}, {idle, "AVI", ".avi"}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].shown);
        MediaItemData* item = expected[i].item;
        EXPECT_EQ(item->state, ITEM_DONE);
        EXPECT_EQ(t.queue->GetList()->GetItemText(rows[i], 3), wxString::FromUTF8(expected[i].shown));
        EXPECT_TRUE(item->target.EndsWith(wxString::FromUTF8(expected[i].ext))) << item->target;
        EXPECT_TRUE(wxFileExists(item->target)) << item->target;
    }
    EXPECT_EQ(OutputsEndingWith(t.fx.Out(), wxT(".avi")), 1u) << "only the idle row's file is an AVI";
}

TEST(ProfileEndToEnd, ConvertsWithTheChosenProfileAndRemembersIt)
{
    ProfilePanelFixture t;
    if (!wxFileExists(wxString::FromUTF8(t.fx.Engine())))
        GTEST_SKIP() << "the engine is not built";
    t.Open();
    const struct {
        const char* profile;
        const char* ext;
        bool video;
    } runs[] = {{"MP4", ".mp4", true}, {"MP3", ".mp3", false}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.profile);
        wxCommandEvent clear(wxEVT_BUTTON, ID_BTN_CLEAR);
        t.queue->GetEventHandler()->ProcessEvent(clear);
        t.Choose(wxString::FromUTF8(run.profile));
        const wxString prefix = wxString::FromUTF8(run.profile).Lower();
        t.Add(prefix + wxT("-one.avi"), 2);
        t.Add(prefix + wxT("-two.avi"), 2);
        wxCommandEvent encode(wxEVT_BUTTON, ID_BTN_ENCODE);
        t.queue->GetEventHandler()->ProcessEvent(encode);
        ASSERT_TRUE(PumpEventsUntil([&] { return !t.queue->GetTimer().IsRunning(); }, 120000));
        for (MediaItemData* item : t.queue->GetItems()) {
            EXPECT_EQ(item->state, ITEM_DONE) << item->source;
            EXPECT_TRUE(item->target.EndsWith(wxString::FromUTF8(run.ext))) << item->target;
            const std::vector<AVMediaType> types = StreamTypes(item->target);
            ASSERT_FALSE(types.empty()) << item->target;
            const bool video = std::count(types.begin(), types.end(), AVMEDIA_TYPE_VIDEO) > 0;
            EXPECT_EQ(video, run.video) << item->target;
            EXPECT_GT(std::count(types.begin(), types.end(), AVMEDIA_TYPE_AUDIO), 0) << item->target;
        }
    }

    // A new main window comes up with the last choice.
    t.Open();
    EXPECT_EQ(t.panel->GetCurrentProfile()->GetProfileName(true), wxT("MP3"));
    EXPECT_EQ(t.queue->GetProfile(), t.panel->GetCurrentProfile());
    t.Close();

    // So does the application itself: started from the bundle with a choice
    // saved by a name's part ("mp4"), it settles on that profile and saves
    // its whole name.
    g_pref.PutString(wxT("last_profile"), wxT("mp4"), wxT("Preferences"));
    const std::string config(g_pref.GetConfigPath().utf8_str());
    const std::string bundle = std::string(t.fx.Dir().utf8_str()) + "/Movadrix.app";
    ChildProcess app;
    ASSERT_TRUE(app.Start({bundle + "/Contents/MacOS/Movadrix"}, std::string(t.fx.Dir().utf8_str()),
                          std::string(t.fx.Dir().utf8_str()) + "/app.log"));
    EXPECT_TRUE(PumpEventsUntil([&] { return ReadFile(config).find("last_profile=MP4\n") != std::string::npos; },
                                20000))
        << ReadFile(config);
    app.Stop(SIGTERM);
}
