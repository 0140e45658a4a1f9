// The profile chosen in the side bar decides what the real engine writes,
// and the choice outlives the application.
#include "frame/tests/ProfilePanelFixture.h"

#include "tests/support/ChildProcess.h"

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

} // namespace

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
