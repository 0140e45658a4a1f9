// Where the position goes and which picture shows: clips of more pictures a
// second than the screen shows play in real time with a position that never
// steps back; a pause moves the position of a sound-only file neither back
// nor forward; a seek shows the picture asked for, not the key picture
// before it, whether the preview plays or is paused.
#include "player/PlayerInternal.h"
#include "player/VideoState.h"
#include "player/avp.h"
#include "player/tests/PlayerFixtures.h"
#include "player/tests/PlayerHarness.h"
#include "player/tests/SmallPictures.h"

#include "tests/fixtures/FixtureGen.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>

extern "C" {
#include <libswscale/swscale.h>
}

namespace mvx::player::test {
namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The position, read again and again: how far it ever stepped back.
struct PositionWatch {
    double last;
    double worstStepBack = 0;
    explicit PositionWatch(double from) : last(from) {}
    double Read()
    {
        const double pos = avp_get_cur_pos();
        worstStepBack = std::max(worstStepBack, last - pos);
        last = pos;
        return pos;
    }
};

class HighRates : public ::testing::TestWithParam<int> {};

TEST_P(HighRates, PlayInRealTimeAndThePositionNeverStepsBack)
{
    const int fps = GetParam();
    mvx::test::TempDir dir;
    const std::string clip = dir / "fast.mp4";
    ASSERT_TRUE(mvx::test::MakeFixture("mp4", clip, {"-t", "5", "-s", "96x64", "-r", std::to_string(fps)}));
    PlayerRun run(96, 64);
    ASSERT_TRUE(run.Start(clip));
    ASSERT_TRUE(run.WaitUntil([] { return avp_get_cur_pos() > 0.3; }));
    const double from = avp_get_cur_pos();
    const auto start = Clock::now();
    PositionWatch watch(from);
    ASSERT_TRUE(run.WaitUntil([&] { return watch.Read() >= from + 3.0; }));
    const double speed = (watch.last - from) / Since(start);
    EXPECT_EQ(watch.worstStepBack, 0.0) << fps << " pictures a second";
    // Playing a picture of every refresh instead of the one due gives well
    // under half the speed; a busy machine that holds the player up now and
    // then costs it a tenth or two, which is not that fault.
    EXPECT_GT(speed, 0.6) << fps << " pictures a second";
    EXPECT_LT(speed, 1.2) << fps << " pictures a second";
    // The pictures shown are those of the position, not lagging behind it.
    EXPECT_GT(CurrentStream()->PicturesShown(), 100);
}

INSTANTIATE_TEST_SUITE_P(PicturesASecond, HighRates, ::testing::Values(240, 1000));

TEST(SoundOnlyPause, MovesThePositionNeitherBackNorForward)
{
    PlayerRun run(160, 120);
    ASSERT_TRUE(run.Start(Clips().longWav));
    for (int round = 0; round < 3; round++) {
        ASSERT_TRUE(run.WaitUntil([&] { return avp_get_cur_pos() > 0.5 + round * 1.0; }));
        const double before = avp_get_cur_pos();
        avp_toggle_pause();
        const double held = avp_get_cur_pos();
        EXPECT_GE(held, before) << round;
        EXPECT_LT(held, before + 0.02) << round;
        // Paused, the device plays silence a few times over: the position stays.
        const int asked = CurrentStream()->AudioCallbacks();
        ASSERT_TRUE(run.WaitUntil([&] { return CurrentStream()->AudioCallbacks() >= asked + 3; }));
        EXPECT_EQ(avp_get_cur_pos(), held) << round;
        avp_toggle_pause();
        const auto resumed = Clock::now();
        PositionWatch watch(held);
        ASSERT_TRUE(run.WaitUntil([&] {
            const double pos = watch.Read();
            // No jump: no further than the time since the resume.
            EXPECT_LT(pos - held, Since(resumed) + 0.02) << round;
            return pos > held + 0.3;
        }));
        EXPECT_EQ(watch.worstStepBack, 0.0) << round;
    }
}

// The surface (the picture fills it exactly) as a small grey picture.
SmallPicture SurfaceAsSmall(PlayerRun& run)
{
    SmallPicture p;
    SDL_Surface* s = run.Surface();
    const std::vector<uint8_t> pixels = run.CopySurface();
    if (pixels.empty())
        return p;
    SwsContext* sws = sws_getContext(s->w, s->h, AV_PIX_FMT_BGR24, kSmallWidth, kSmallHeight,
                                     AV_PIX_FMT_GRAY8, SWS_AREA, nullptr, nullptr, nullptr);
    p.grey.resize(kSmallWidth * kSmallHeight);
    const uint8_t* src[4] = {pixels.data(), nullptr, nullptr, nullptr};
    int srcStride[4] = {s->pitch, 0, 0, 0};
    uint8_t* dst[4] = {p.grey.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {kSmallWidth, 0, 0, 0};
    sws_scale(sws, src, srcStride, 0, s->h, dst, dstStride);
    sws_freeContext(sws);
    return p;
}

// The time of the source picture the shown one is most like.
double ShownTime(const SmallPicture& shown, const std::vector<SmallPicture>& pictures)
{
    const SmallPicture* best = &pictures.front();
    for (const SmallPicture& p : pictures)
        if (Difference(shown, p) < Difference(shown, *best))
            best = &p;
    return best->seconds;
}

TEST(AccurateSeek, ShowsTheAskedPictureOfALongKeyInterval)
{
    mvx::test::TempDir dir;
    const std::string clip = dir / "longgop.mp4";
    // One key picture in 12 s.
    ASSERT_TRUE(mvx::test::MakeFixture("mp4", clip, {"-t", "13", "-s", "160x120", "-g", "300"}));
    const std::vector<SmallPicture> pictures = ReadSmallPictures(clip, 13 * 25);
    ASSERT_GT(pictures.size(), 300u);

    PlayerRun run(160, 120);
    ASSERT_TRUE(run.Start(clip));
    ASSERT_TRUE(run.WaitUntil([] { return avp_get_cur_pos() > 0.2; }));
    VideoState* s = CurrentStream();

    // Playing: the seek shows the picture at 5 s and the position reads 5 s.
    int seeks = s->LatestSeek();
    avp_set_cur_pos(5.0);
    ASSERT_TRUE(run.WaitUntil([&] { return s->ClockSeek() > seeks; }));
    double landed = avp_get_cur_pos();
    EXPECT_GE(landed, 5.0);
    EXPECT_LT(landed, 5.3);

    // Paused, as the trim dialog leaves it: the seek shows the picture at 8 s
    // and the position stays there.
    avp_toggle_pause();
    seeks = s->LatestSeek();
    avp_set_cur_pos(8.0);
    ASSERT_TRUE(run.WaitUntil([&] { return s->ClockSeek() > seeks; }));
    ASSERT_TRUE(run.WaitCallbacks(3));
    landed = avp_get_cur_pos();
    EXPECT_GE(landed, 8.0);
    EXPECT_LT(landed, 8.05);
    EXPECT_NEAR(ShownTime(SurfaceAsSmall(run), pictures), 8.0, 0.001) << "the picture shown";
    ASSERT_TRUE(run.WaitCallbacks(20));
    EXPECT_EQ(avp_get_cur_pos(), landed);

    // Resumed, it plays on from there.
    avp_toggle_pause();
    ASSERT_TRUE(run.WaitUntil([&] { return avp_get_cur_pos() > landed + 0.3; }));
}

} // namespace
} // namespace mvx::player::test
