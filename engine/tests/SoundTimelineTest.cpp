// Sound that drops out is filled with silence however long the hole, where
// the file's other streams run across it; a jump that nothing beside the
// sound vouches for is a fault of its clock, and the sound counts on.
#include "engine/SoundTimeline.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/avutil.h>
}

using namespace mvx::engine;

namespace {

constexpr int64_t kRate = 8000;
constexpr int64_t kMaxGap = 30 * kRate;
constexpr int64_t kFrame = 1000;

TEST(SoundTimeline, AHoleIsSilenceWhereTheOtherStreamsRunAcrossIt)
{
    constexpr int64_t kNone = SoundTimeline::kNoReach;
    const struct { int64_t pts, reach, silence; bool jump; } cases[] = {
        {kFrame + 40 * kRate, 41 * kRate, 40 * kRate, false},  // 40 s gone, the pictures read past it
        {kFrame + 40 * kRate, 40 * kRate, 40 * kRate, false},  // ... read to shortly before it
        {kFrame + 90 * kRate, 95 * kRate, 90 * kRate, false},
        {kFrame + 5 * kRate, kNone, 5 * kRate, false},         // a short hole needs no word from them
        {kFrame + 40 * kRate, kNone, 0, true},                 // nothing beside the sound vouches
        {kFrame + 40 * kRate, 2 * kRate, 0, true},             // the pictures end long before
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pts);
        SoundTimeline sound(0, kRate / 50, kMaxGap);
        sound.Place(0, kFrame, c.reach);
        const SoundTimeline::Placement p = sound.Place(c.pts, kFrame, c.reach);
        EXPECT_EQ(p.silence, c.silence);
        EXPECT_EQ(p.drop, 0);
        EXPECT_EQ(p.pts, kFrame + c.silence);
        EXPECT_EQ(sound.Discontinuity(), c.jump);
    }
}

TEST(SoundTimeline, ALongStepBackCountsOn)
{
    SoundTimeline sound(0, kRate / 50, kMaxGap);
    sound.Place(50 * kRate, kFrame, 60 * kRate);
    const SoundTimeline::Placement p = sound.Place(5 * kRate, kFrame, 60 * kRate);
    EXPECT_TRUE(sound.Discontinuity());
    EXPECT_EQ(p.silence, 0);
    EXPECT_EQ(p.drop, 0);
    EXPECT_EQ(p.pts, 50 * kRate + kFrame);
}

// Reading from a key picture far before the start point brings the sound
// from there: it is left out up to the start point, not taken for a clock
// that steps back (which counted it on from the start point). A frame there
// without a time (a damaged one) follows the frame before it, so it is left
// out too rather than put at the start point.
TEST(SoundTimeline, SoundFarBeforeTheStartPointIsLeftOut)
{
    constexpr int64_t kStart = 40 * kRate + kFrame / 2;
    for (const int untimedEvery : {0, 3}) {
        SCOPED_TRACE(untimedEvery ? "every third frame before the start without a time" : "every frame timed");
        SoundTimeline sound(kStart, kRate / 50, kMaxGap);
        int n = 0;
        for (int64_t pts = 0; pts + kFrame <= kStart; pts += kFrame) {
            const bool untimed = untimedEvery && ++n % untimedEvery == 0;
            const SoundTimeline::Placement p = sound.Place(untimed ? AV_NOPTS_VALUE : pts, kFrame, pts + kFrame);
            ASSERT_EQ(p.drop, kFrame) << pts;
            ASSERT_FALSE(sound.Discontinuity()) << pts;
        }
        const SoundTimeline::Placement first = sound.Place(40 * kRate, kFrame, 41 * kRate);
        EXPECT_EQ(first.drop, kFrame / 2);
        EXPECT_EQ(first.pts, kStart);
        const SoundTimeline::Placement next = sound.Place(40 * kRate + kFrame, kFrame, 41 * kRate);
        EXPECT_EQ(next.drop, 0);
        EXPECT_EQ(next.pts, 40 * kRate + kFrame);
        EXPECT_FALSE(sound.Discontinuity());
    }
}

} // namespace
