// The preview window in the real main frame: the selected clip plays into
// the video panel, pauses, stops, follows its position on the slider, plays
// to its real end, and saves snapshots.
#include "player/tests/PreviewFixture.h"

#include "app/CAppPref.h"
#include "player/PlaybackEnd.h"
#include "player/SnapshotName.h"
#include "player/avp.h"
#include "player/tests/JoinedClips.h"

#include <wx/slider.h>
#include <wx/utils.h>

#include <sys/stat.h>

using mvx::test::Grab;
using mvx::test::PreviewTest;
using mvx::test::PumpEventsUntil;

TEST(PreviewSlider, ValueIsThePositionsShareOfTheLength)
{
    struct Case {
        double position, length;
        int range, value;
    } cases[] = {
        {12.3, 60, 100, 20},     // 12.3 s of a 60.9 s item, whose whole seconds are 60
        {12.3, 60.9, 100, 20},   // ... and of its real length
        {60.5, 60, 100, 100},    // past the whole seconds: the end of the slider
        {-0.2, 60.9, 100, 0},    // a clock before the start counts as the start
        {5, 0, 100, 0},          // unknown length
        {5, -9223372036854.0, 100, 0},
        {6.7, 7, 7, 6},          // the trim slider counts whole seconds
    };
    for (const Case& c : cases)
        EXPECT_EQ(mvx::SliderValue(c.position, c.length, c.range), c.value) << c.position << " of " << c.length;
}

TEST(PreviewEnd, TheRealEndOrAClockThatStandsStillNearIt)
{
    // Known length: the last fraction of a second still plays.
    mvx::PlaybackEnd known(60.9);
    EXPECT_FALSE(known.Reached(60.5, 0, false));
    EXPECT_TRUE(known.Reached(60.9, 0.4, false));

    // A clock that stops short of the end (the last sound sample).
    mvx::PlaybackEnd sound(3.0);
    EXPECT_FALSE(sound.Reached(2.5, 10.0, false));
    EXPECT_FALSE(sound.Reached(2.97, 10.5, false));
    EXPECT_FALSE(sound.Reached(2.97, 11.2, false));
    EXPECT_TRUE(sound.Reached(2.97, 11.6, false));

    // Standing still far from the end is a slow read; paused is paused.
    mvx::PlaybackEnd slow(120);
    EXPECT_FALSE(slow.Reached(50, 0, false));
    EXPECT_FALSE(slow.Reached(50.5, 1, false));
    EXPECT_FALSE(slow.Reached(50.5, 5, false));
    mvx::PlaybackEnd paused(10);
    EXPECT_FALSE(paused.Reached(9.5, 0, false));
    EXPECT_FALSE(paused.Reached(9.6, 1, false));
    EXPECT_FALSE(paused.Reached(9.6, 5, true));
    EXPECT_FALSE(paused.Reached(9.6, 5.5, false));

    // Unknown length (or shorter than a second): never ends at the first
    // refresh, nor before the clock moved; ends when it stands still.
    mvx::PlaybackEnd unknown(0);
    EXPECT_FALSE(unknown.Reached(0, 0, false));
    EXPECT_FALSE(unknown.Reached(0, 3, false));
    EXPECT_FALSE(unknown.Reached(0.4, 3.4, false));
    EXPECT_FALSE(unknown.Reached(0.4, 4.0, false));
    EXPECT_TRUE(unknown.Reached(0.4, 4.5, false));
}

TEST(SnapshotNames, LowestFreeNumberAndOneSlash)
{
    mvx::test::TempDir dir;
    const wxString folder = mvx::SnapshotFolder(wxString::FromUTF8(dir.Path()));
    EXPECT_EQ(folder, wxString::FromUTF8(dir.Path()) + wxT("/"));
    EXPECT_EQ(mvx::SnapshotFolder(folder), folder);
    EXPECT_EQ(mvx::SnapshotName(folder, wxT("clip")), folder + wxT("clip-Snap0.bmp"));
    mvx::test::WriteFile(dir / "clip-Snap0.bmp", "x");
    mvx::test::WriteFile(dir / "clip-Snap1.bmp", "x");
    EXPECT_EQ(mvx::SnapshotName(folder, wxT("clip")), folder + wxT("clip-Snap2.bmp"));
    wxRemoveFile(folder + wxT("clip-Snap0.bmp"));
    EXPECT_EQ(mvx::SnapshotName(folder, wxT("clip")), folder + wxT("clip-Snap0.bmp"));
}

TEST(VideoPanel, CopiesRowsWithoutTheirPadding)
{
    // 401 pixels: a pitch of 1,204 bytes, whose last byte is padding.
    const int w = 401, h = 3, pitch = 1204;
    std::vector<uint8_t> pixels(static_cast<size_t>(pitch) * h, 0xEE);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &pixels[static_cast<size_t>(y) * pitch + 3 * x];
            p[0] = static_cast<uint8_t>(x);      // blue
            p[1] = static_cast<uint8_t>(y);      // green
            p[2] = static_cast<uint8_t>(x + y);  // red
        }
    const wxImage image = SDLPanel::CopyPicture(pixels.data(), w, h, pitch);
    ASSERT_EQ(image.GetWidth(), w);
    for (int y = 0; y < h; ++y)
        for (int x : {0, 1, 200, 400}) {
            EXPECT_EQ(image.GetRed(x, y), static_cast<uint8_t>(x + y));
            EXPECT_EQ(image.GetGreen(x, y), y);
            EXPECT_EQ(image.GetBlue(x, y), static_cast<uint8_t>(x));
        }
}

TEST_F(PreviewTest, PlaysTheSelectedItemAndStops)
{
    const wxTreeItemId row = Add(wxT("clip.mp4"), "mp4", {"-t", "4"});
    SDLPanel* video = player->GetVideoPanel();
    EXPECT_FALSE(Enabled(player, ID_PREVIEW_PLAY)) << "nothing selected";
    Select(row);
    EXPECT_TRUE(Enabled(player, ID_PREVIEW_PLAY));
    EXPECT_FALSE(Enabled(player, ID_PREVIEW_STOP));

    Click(player, ID_PREVIEW_PLAY);
    ASSERT_TRUE(player->IsPlaying());
    EXPECT_FALSE(Enabled(player, ID_PREVIEW_PLAY));
    EXPECT_TRUE(Enabled(player, ID_PREVIEW_PAUSE));
    EXPECT_TRUE(Enabled(player, ID_PREVIEW_SNAP));
    ASSERT_TRUE(PumpEventsUntil([&] { return !AllBlack(Grab(video)); }, 20000)) << "the picture never came";
    ASSERT_TRUE(PumpEventsUntil([&] { return player->GetSlider()->GetValue() > 10; }, 20000));
    SaveShot(Grab(frame), "preview-playing.png");

    Click(player, ID_PREVIEW_STOP);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->GetSlider()->GetValue(), 0);
    EXPECT_TRUE(AllBlack(Grab(video)));
    EXPECT_TRUE(Enabled(player, ID_PREVIEW_PLAY));
    EXPECT_FALSE(Enabled(player, ID_PREVIEW_SNAP));
}

TEST_F(PreviewTest, PlaysToTheRealEndOfShortAndFractionalItems)
{
    // 1.6 s: the player's whole-second length is 1, but the last 0.6 s plays.
    // 0.5 s: a whole-second length of 0 does not stop it at once.
    struct Case {
        const char* name;
        const char* kind;
        const char* seconds;
        double reaches;
    } cases[] = {{"frac.mp4", "mp4", "1.6", 1.4}, {"short.wav", "wav", "0.5", 0.3}};
    for (const Case& c : cases) {
        positions.clear();
        Select(Add(wxString::FromUTF8(c.name), c.kind, {"-t", c.seconds}));
        Click(player, ID_PREVIEW_PLAY);
        ASSERT_TRUE(player->IsPlaying());
        ASSERT_TRUE(WaitStopped()) << c.name << ": the preview did not end by itself";
        EXPECT_GE(MostSeen(), c.reaches) << c.name;
    }
}

TEST_F(PreviewTest, SoundOnlyItemPlaysWithoutAPicture)
{
    Select(Add(wxT("tone.wav"), "wav", {"-t", "3"}));
    Click(player, ID_PREVIEW_PLAY);
    ASSERT_TRUE(PumpEventsUntil([&] { return player->GetSlider()->GetValue() > 10; }, 20000));
    ASSERT_TRUE(WaitPictures(player->GetVideoPanel(), 3));
    EXPECT_TRUE(AllBlack(Grab(player->GetVideoPanel())));
    Click(player, ID_PREVIEW_STOP);
}

TEST_F(PreviewTest, LateRequestsOfAStoppedRunAreIgnored)
{
    Select(Add(wxT("late.mp4"), "mp4", {"-t", "4"}));
    Click(player, ID_PREVIEW_PLAY);
    long firstRun = 0;
    player->Bind(wxEVT_PREVIEW_SURFACE, [&](wxThreadEvent& e) {
        if (!firstRun)
            firstRun = e.GetExtraLong();
        e.Skip();
    });
    ASSERT_TRUE(PumpEventsUntil([&] { return !positions.empty(); }, 20000));
    Click(player, ID_PREVIEW_STOP);
    Click(player, ID_PREVIEW_PLAY);
    ASSERT_TRUE(PumpEventsUntil([&] { return player->GetVideoPanel()->GetScreen() != nullptr; }, 20000));

    // A stop request and a picture of the first run arrive late.
    for (wxEventType type : {wxEVT_PREVIEW_STOP, wxEVT_PREVIEW_SURFACE}) {
        wxThreadEvent late(type);
        late.SetExtraLong(firstRun ? firstRun : 1);
        late.SetPayload<SDL_Surface*>(nullptr);
        player->GetEventHandler()->ProcessEvent(late);
    }
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_NE(player->GetVideoPanel()->GetScreen(), nullptr);
}

TEST_F(PreviewTest, SnapshotsAreNamedInTheSnapshotFolder)
{
    Select(Add(wxT("clip.avi"), "avi", {"-t", "4", "-s", "320x240"}));
    const wxString folder = fx.Dir() + wxT("/snaps");
    g_pref.PutString(wxT("SnapPath"), folder + wxT("/"), wxT("Preferences"));
    Click(player, ID_PREVIEW_PLAY);
    ASSERT_TRUE(PumpEventsUntil([&] { return !AllBlack(Grab(player->GetVideoPanel())); }, 20000));

    EXPECT_EQ(player->FindSnapName(mvx::SnapshotFolder(player->GetSnapPath())), folder + wxT("/clip-Snap0.bmp"));
    EXPECT_TRUE(wxFileName::DirExists(folder)) << "the folder is made when missing";
    Click(player, ID_PREVIEW_SNAP);
    Click(player, ID_PREVIEW_SNAP);
    EXPECT_TRUE(wxFileExists(folder + wxT("/clip-Snap0.bmp")));
    EXPECT_TRUE(wxFileExists(folder + wxT("/clip-Snap1.bmp")));
    wxRemoveFile(folder + wxT("/clip-Snap0.bmp"));
    Click(player, ID_PREVIEW_SNAP);
    EXPECT_TRUE(wxFileExists(folder + wxT("/clip-Snap0.bmp")));
    EXPECT_FALSE(wxFileExists(folder + wxT("/clip-Snap2.bmp")));

    // The clip's own size (square pixels), not the panel's.
    wxImage shot;
    ASSERT_TRUE(shot.LoadFile(folder + wxT("/clip-Snap0.bmp"), wxBITMAP_TYPE_BMP));
    EXPECT_EQ(shot.GetSize(), wxSize(320, 240));
    Click(player, ID_PREVIEW_STOP);
}

TEST_F(PreviewTest, ShutterSoundShipsAsAWav)
{
    EXPECT_TRUE(player->GetShutter().IsOk()) << g_pref.GetAppBuddleDir() << "/shutter.wav";
}

TEST_F(PreviewTest, ClosingTheMainWindowWhilePlayingEndsTheRun)
{
    Select(Add(wxT("closing.mp4"), "mp4", {"-t", "4"}));
    Click(player, ID_PREVIEW_PLAY);
    ASSERT_TRUE(PumpEventsUntil([&] { return !positions.empty(); }, 20000));
    frame->Close();
    ASSERT_TRUE(PumpEventsUntil([] { return wxTopLevelWindows.empty(); }, 10000));
    // The player is free again: a run of its own starts and ends.
    ASSERT_NE(avp_init(64, 48), nullptr);
    avp_deinit();
}

TEST_F(PreviewTest, OpenFolderHandsTheSnapshotFolderToTheDesktop)
{
    // A stand-in for the desktop's opener, first on the PATH, records what
    // it was asked to open.
    const wxString bin = fx.Dir() + wxT("/bin");
    const std::string record = std::string((fx.Dir() + wxT("/opened")).utf8_str());
    wxMkdir(bin);
    const std::string opener = std::string((bin + wxT("/xdg-open")).utf8_str());
    mvx::test::WriteFile(opener, "#!/bin/sh\nprintf '%s' \"$1\" > '" + record + ".part' && mv '" + record + ".part' '" +
                                     record + "'\n");
    ::chmod(opener.c_str(), 0755);
    wxString path;
    wxGetEnv(wxT("PATH"), &path);
    wxSetEnv(wxT("PATH"), bin + wxT(":") + path);
    const wxString folder = fx.Dir() + wxT("/snaps");
    g_pref.PutString(wxT("SnapPath"), folder, wxT("Preferences"));

    Click(player, ID_PREVIEW_FOLDER);
    const bool opened = PumpEventsUntil([&] { return wxFileExists(wxString::FromUTF8(record)); }, 20000);
    wxSetEnv(wxT("PATH"), path);
    ASSERT_TRUE(opened) << "nothing was opened";
    EXPECT_EQ(wxString::FromUTF8(mvx::test::ReadFile(record)), folder);
}

TEST_F(PreviewTest, AJoinedRecordingPlaysToItsListedEnd)
{
    // A recording joined from parts whose clocks each start again plays on
    // past its joins, to the end the list shows, its last part's pictures
    // at their times; the pictures ended with the first part while the
    // clock ran on.
    const std::string& path = mvx::player::test::JoinedClip("ts");
    ASSERT_FALSE(path.empty());
    ASSERT_EQ(queue->AddFile(queue->GetList()->GetRootItem(), wxString::FromUTF8(path)), 1);
    ASSERT_TRUE(mvx::test::WaitUntilRead(queue));
    const wxTreeItemId row = LastRow();
    const _QVOFileInfo& p = queue->GetMediaItemData(row)->fileInfo;
    const double listed = mvx::RealLength(p.hours, p.minutes, p.seconds, p.microseconds);
    EXPECT_NEAR(listed, mvx::player::test::kJoinedSeconds, 0.1);
    Select(row);
    Click(player, ID_PREVIEW_PLAY);
    ASSERT_TRUE(player->IsPlaying());
    ASSERT_TRUE(PumpEventsUntil([&] { return MostSeen() >= listed - 1.0; }, 40000));
    const double at = avp_get_cur_pos();
    const int shown = mvx::player::test::ShownPictureIndex();
    EXPECT_GE(shown, mvx::player::test::JoinedPictureAt(at) - 5) << "at " << at << " s";
    EXPECT_LE(shown, mvx::player::test::JoinedPictureAt(at) + 5) << "at " << at << " s";
    ASSERT_TRUE(WaitStopped(40000)) << "the preview did not end by itself";
    EXPECT_GE(MostSeen(), listed - 0.3);
    EXPECT_LE(MostSeen(), listed + 0.1);
}
