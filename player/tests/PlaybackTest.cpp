// Playing generated clips through the avp_ interface, on a player thread as
// the preview window runs it, with SDL's dummy sound driver.
#include "player/PlayerInternal.h"
#include "player/SnapshotWriter.h"
#include "player/VideoState.h"
#include "player/avp.h"
#include "player/tests/PlayerFixtures.h"
#include "player/tests/PlayerHarness.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

namespace mvx::player::test {
namespace {

VideoState* Stream() { return CurrentStream(); }

bool FileOpened() { return Stream() && Stream()->FileOpen(); }

TEST(Playback, ClipReachesTheSurfaceAndSnapshotMatchesIt)
{
    const PlayerClips& clips = Clips();
    PlayerRun run(320, 240);
    ASSERT_TRUE(run.Start(clips.mp4));
    ASSERT_TRUE(run.Surface());
    ASSERT_TRUE(run.WaitUntil([&] { return !AllBlack(run.CopySurface()); }));
    EXPECT_TRUE(Stream()->HasVideo());
    EXPECT_TRUE(Stream()->HasAudio());
    EXPECT_EQ(avp_get_length(), 4.0);
    ASSERT_TRUE(run.WaitUntil([] { return avp_get_cur_pos() > 0.5; }));

    // Paused, the picture stands; the snapshot shows what the surface shows.
    avp_toggle_pause();
    ASSERT_TRUE(run.WaitUntil([&] {
        const int shown = Stream()->PicturesShown();
        run.WaitCallbacks(5);
        return Stream()->PicturesShown() == shown;
    }));
    const std::vector<uint8_t> screen = run.CopySurface();
    wxImage image;
    ASSERT_EQ(TakeSnapshot(image), kSnapshotWritten);
    ASSERT_EQ(image.GetWidth(), 320);
    ASSERT_EQ(image.GetHeight(), 240);
    SDL_Surface* s = run.Surface();
    int worst = 0;
    for (int y = 0; y < 240; y++) {
        for (int x = 0; x < 320; x++) {
            const uint8_t* p = screen.data() + y * s->pitch + x * 3;
            worst = std::max({worst, std::abs(p[2] - image.GetRed(x, y)),
                              std::abs(p[1] - image.GetGreen(x, y)),
                              std::abs(p[0] - image.GetBlue(x, y))});
        }
    }
    EXPECT_LE(worst, 2);
    avp_toggle_pause();
    run.Stop();
    EXPECT_EQ(run.RunResult(), 1);
}

// Without a picture the loop refreshes at the sound's pace, on the sound
// clock. A refresh never comes before its time, so however slow the machine,
// the count over a stretch cannot pass one per 40 ms (a picture wait would
// refresh every 10 ms).
TEST(Playback, SoundOnlyFileRefreshesNoFasterThanEvery40MsOnTheSoundClock)
{
    PlayerRun run(160, 120);
    ASSERT_TRUE(run.Start(Clips().wav));
    ASSERT_TRUE(run.WaitUntil(FileOpened));
    EXPECT_FALSE(Stream()->HasVideo());
    EXPECT_TRUE(Stream()->HasAudio());
    double last = 0.0;
    bool monotonic = true;
    const auto start = std::chrono::steady_clock::now();
    const int before = run.Callbacks();
    ASSERT_TRUE(run.WaitUntil([&] {
        const double pos = avp_get_cur_pos();
        monotonic = monotonic && pos >= 0.0 && pos + 0.05 >= last;
        last = pos;
        return pos > 1.0;
    }));
    const int refreshes = run.Callbacks() - before;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(monotonic);
    EXPECT_NEAR(Stream()->get_master_clock(), Stream()->AudioClock(), 0.1);
    EXPECT_GE(refreshes, 1);
    EXPECT_LE(refreshes, seconds / 0.040 + 2);
    EXPECT_TRUE(AllBlack(run.CopySurface()));
    EXPECT_EQ(avp_capture((mvx::test::TempDir() / "none.bmp").c_str()), kSnapshotNoPicture);
}

TEST(Playback, PictureOnlyFilePlays)
{
    PlayerRun run(176, 144);
    ASSERT_TRUE(run.Start(Clips().videoOnly));
    ASSERT_TRUE(run.WaitUntil([&] { return !AllBlack(run.CopySurface()); }));
    EXPECT_TRUE(Stream()->HasVideo());
    EXPECT_FALSE(Stream()->HasAudio());
    ASSERT_TRUE(run.WaitUntil([] { return avp_get_cur_pos() > 0.3; }));
}

TEST(Playback, FileWhosePictureCannotBeDecodedPlaysItsSound)
{
    PlayerRun run(160, 120);
    ASSERT_TRUE(run.Start(Clips().noDecoder));
    ASSERT_TRUE(run.WaitUntil(FileOpened));
    ASSERT_TRUE(run.WaitUntil([] { return avp_get_cur_pos() > 0.5; }));
    EXPECT_FALSE(Stream()->HasVideo());
    EXPECT_TRUE(Stream()->HasAudio());
    EXPECT_NEAR(Stream()->get_master_clock(), Stream()->AudioClock(), 0.1);
    EXPECT_TRUE(AllBlack(run.CopySurface()));
}

// Pausing stops the clock; resuming goes on from where it stood, without
// the time spent paused.
TEST(Playback, PauseHoldsTheClockAndResumeDoesNotJump)
{
    PlayerRun run(160, 120);
    ASSERT_TRUE(run.Start(Clips().mp4));
    ASSERT_TRUE(run.WaitUntil([] { return avp_get_cur_pos() > 0.3; }));
    avp_toggle_pause();
    ASSERT_TRUE(run.WaitCallbacks(3));
    const double held = avp_get_cur_pos();
    // Paused for 1.5 s, with the refreshes going on.
    const auto paused = std::chrono::steady_clock::now();
    const int refreshes = run.Callbacks();
    ASSERT_TRUE(run.WaitUntil([&] {
        return run.Callbacks() >= refreshes + 3 &&
               std::chrono::steady_clock::now() - paused >= std::chrono::milliseconds(1500);
    }));
    EXPECT_DOUBLE_EQ(avp_get_cur_pos(), held);
    const int shown = Stream()->PicturesShown();
    const auto resumed = std::chrono::steady_clock::now();
    avp_toggle_pause();
    ASSERT_TRUE(run.WaitUntil([&] { return Stream()->PicturesShown() >= shown + 2; }));
    const double moved = avp_get_cur_pos() - held;
    // However slow the machine, the clock moves on by no more than the time
    // since the resume (plus a sound buffer); a jump would add the 1.5 s.
    const double since =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - resumed).count();
    EXPECT_LT(moved, since + 0.5);
    EXPECT_GE(moved, 0.0);
}

TEST(Playback, SecondOfTwoSeeksWins)
{
    SeekRequest request;
    request.Request(3000000);
    request.Request(1000000);
    int64_t target = 0;
    ASSERT_TRUE(request.Take(target));
    EXPECT_EQ(target, 1000000);
    EXPECT_FALSE(request.Take(target));

    PlayerRun run(160, 120);
    ASSERT_TRUE(run.Start(Clips().mp4));
    ASSERT_TRUE(run.WaitUntil([] { return avp_get_cur_pos() > 0.2; }));
    const int seeks = Stream()->LatestSeek();
    avp_set_cur_pos(3.0);
    avp_set_cur_pos(1.0);
    // On a busy machine the first request can be carried out before the
    // second is made; the second is then carried out after it. Where the
    // clock lands, read as soon as it follows the pictures of the seek to
    // 1 s: at the key picture at or before 1 s (one every 0.48 s), far from
    // where a seek to 3 s would land.
    // A seek's target is published just before its count, so the two must
    // agree on two looks in a row.
    double landed = -1.0;
    int agreed = -1;
    ASSERT_TRUE(run.WaitUntil([&] {
        VideoState* s = Stream();
        const int shown = s->ClockSeek();
        const double target = s->LatestSeekTarget() - s->StartUs() / 1e6;
        if (shown <= seeks || shown != s->LatestSeek() || std::fabs(target - 1.0) > 0.001) {
            agreed = -1;
            return false;
        }
        if (agreed != shown) {
            agreed = shown;
            return false;
        }
        landed = avp_get_cur_pos();
        return true;
    }));
    EXPECT_GT(landed, 0.45);
    EXPECT_LT(landed, 1.7);
}

TEST(Playback, StopWhilePlayingEndsEveryThread)
{
    PlayerRun run(160, 120);
    ASSERT_TRUE(run.Start(Clips().mp4));
    ASSERT_TRUE(run.WaitUntil([] { return avp_get_cur_pos() > 0.2; }));
    avp_stop();
    ASSERT_TRUE(run.WaitUntil([&] { return run.Finished(); }));
    EXPECT_EQ(run.RunResult(), 1);
    EXPECT_EQ(CurrentStream(), nullptr);
    run.Stop();
}

TEST(Playback, StopBeforeTheLoopMakesItReturnAtOnce)
{
    SDL_Surface* surface = avp_init(64, 48);
    ASSERT_TRUE(surface);
    const auto* pixels = static_cast<const uint8_t*>(avp_lock());
    ASSERT_TRUE(pixels);
    const std::vector<uint8_t> copy(pixels, pixels + surface->pitch * surface->h);
    avp_unlock();
    EXPECT_TRUE(AllBlack(copy));  // black when made
    ASSERT_EQ(avp_open(Clips().smallMp4.c_str()), 1);
    avp_stop();
    EXPECT_EQ(avp_run(nullptr, nullptr), 1);
    EXPECT_EQ(CurrentStream(), nullptr);
    avp_deinit();
}

TEST(Playback, HundredPreviewsInOneProcess)
{
    // Every other run without sound: closing SDL's sound device waits for
    // its driver's buffer, which would make this test slow for nothing.
    for (int i = 0; i < 100; i++) {
        PlayerRun run(64, 48);
        ASSERT_TRUE(run.Start(i % 2 ? Clips().videoOnly : Clips().smallMp4)) << i;
        ASSERT_TRUE(run.WaitCallbacks(2)) << i;
        run.Stop();
        ASSERT_TRUE(run.Finished()) << i;
    }
}

TEST(Playback, LengthIsWholeSeconds)
{
    for (const auto& [path, length] : {std::pair{Clips().longWav, 10.0}, std::pair{Clips().shortWav, 0.0}}) {
        PlayerRun run(64, 48);
        ASSERT_TRUE(run.Start(path));
        ASSERT_TRUE(run.WaitUntil(FileOpened));
        EXPECT_EQ(avp_get_length(), length) << path;
    }
}

// Files that cannot be played end the run by themselves, with a result the
// caller sees, and leave nothing running.
TEST(Playback, BadInputEndsTheRunByItself)
{
    const PlayerClips& clips = Clips();
    mvx::test::TempDir dir;
    const std::string mp4 = mvx::test::ReadFile(clips.mp4);
    std::string random(100000, '\0');
    srand(7);
    for (char& c : random)
        c = static_cast<char>(rand());
    struct Case {
        const char* what;
        std::string path;
        std::string data;
        bool write;
    };
    const Case cases[] = {
        {"zero bytes", dir / "empty.mp4", "", true},
        {"truncated", dir / "cut.mp4", mp4.substr(0, mp4.size() / 3), true},
        {"random bytes", dir / "noise.mp4", random, true},
        {"a folder", dir.Path(), "", false},
        {"missing", dir / "missing.mp4", "", false},
    };
    for (const Case& c : cases) {
        if (c.write) {
            ASSERT_TRUE(mvx::test::WriteFile(c.path, c.data));
        }
        PlayerRun run(64, 48);
        ASSERT_TRUE(run.Start(c.path)) << c.what;  // set up; the file opens later
        EXPECT_TRUE(run.WaitUntil([&] { return run.Finished(); })) << c.what;
        EXPECT_EQ(run.RunResult(), 0) << c.what;
        EXPECT_EQ(CurrentStream(), nullptr) << c.what;
        EXPECT_EQ(avp_get_length(), 0.0) << c.what;
    }
}

TEST(Playback, NothingOpenIsSafe)
{
    EXPECT_EQ(avp_lock(), nullptr);
    EXPECT_EQ(avp_unlock(), 1);
    EXPECT_EQ(avp_get_cur_pos(), 0.0);
    EXPECT_EQ(avp_get_length(), 0.0);
    EXPECT_EQ(avp_toggle_pause(), 1);
    EXPECT_EQ(avp_set_cur_pos(12.5), 1);
    EXPECT_EQ(avp_open(nullptr), 0);
    EXPECT_EQ(avp_deinit(), 1);
}

// Position and length asked all the time while runs end and their files
// close: nothing is read from a closed file (the sanitizer builds check).
TEST(Playback, PositionAndLengthWhileTheFileCloses)
{
    for (int i = 0; i < 10; i++) {
        PlayerRun run(64, 48);
        ASSERT_TRUE(run.Start(Clips().smallMp4));
        std::atomic<bool> done{false};
        std::thread gui([&] {
            while (!done.load()) {
                avp_get_cur_pos();
                avp_get_length();
            }
        });
        run.WaitCallbacks(1 + i % 4);
        avp_stop();
        run.WaitUntil([&] { return run.Finished(); });
        done = true;
        gui.join();  // the window asks no more before it shuts the player down
        run.Stop();
    }
}

} // namespace
} // namespace mvx::player::test
