// The last picture's stated length decides how often it is shown: a length
// beyond the longest hole the timeline fills on the picture's own word is a
// fault of the source's clock and gets one slot; and once a stop is asked
// for, no picture is shown again, however long it was to last. Where the
// file's other streams run across a gap or past the last picture, the
// picture is held as long as they run.
#include "engine/PictureTimeline.h"

#include <gtest/gtest.h>

#include <vector>

using namespace mvx::engine;

namespace {

constexpr int64_t kMaxGap = 750;  // 30 s at 25 fps

struct Shown {
    std::vector<int64_t> slots;
    std::vector<int> pictures;  // which picture each slot showed
    PictureTimeline::Emit Emit()
    {
        return [this](AVFrame* f) {
            slots.push_back(f->pts);
            pictures.push_back(f->width);
            return true;
        };
    }
};

FramePtr Picture(int id)
{
    FramePtr f = MakeFrame();
    f->width = id;  // tells the pictures apart
    return f;
}

TEST(PictureTimeline, TheLastPictureLastsAsLongAsTheClockAllows)
{
    const struct { int64_t endSlot; size_t shown; } cases[] = {
        {3, 3},                  // ends where the second picture does
        {10, 10},                // a hold of a few frames
        {1 + kMaxGap, 1 + kMaxGap},  // as long as the longest hole filled
        {2 + kMaxGap, 2},        // longer: one slot
        {int64_t(1) << 40, 2},   // decades
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endSlot);
        PictureTimeline timeline(kMaxGap);
        Shown shown;
        ASSERT_TRUE(timeline.Take(Picture(1).get(), 0, shown.Emit()));
        ASSERT_TRUE(timeline.Take(Picture(2).get(), 1, shown.Emit()));
        ASSERT_TRUE(timeline.Finish(c.endSlot, shown.Emit()));
        EXPECT_EQ(shown.slots.size(), c.shown);
        EXPECT_EQ(shown.pictures.back(), 2);
    }
}

TEST(PictureTimeline, EachPictureShowsFromTheNearestSlot)
{
    const struct { std::vector<double> at; int64_t end; std::vector<int> shown; } cases[] = {
        {{0, 0.3, 1.2}, 2, {1, 3}},                   // the one on time keeps its slot
        {{0, 0.6, 1.2, 1.8, 2.4, 3.0}, 4, {1, 3, 4, 6}},  // 25 to 15 a second
        {{0.45, 1.55}, 3, {1, 1, 2}},                 // early and late by under half a slot
        {{0, 0.2, 0.4}, 2, {1, 3}},                   // the last of a run follows in the next slot
        {{0, 0.7, 1.3}, 2, {1, 3}},                   // as near as each other: the later
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at.size());
        PictureTimeline timeline(kMaxGap);
        Shown shown;
        for (size_t i = 0; i < c.at.size(); ++i)
            ASSERT_TRUE(timeline.Take(Picture(int(i) + 1).get(), c.at[i], shown.Emit()));
        ASSERT_TRUE(timeline.Finish(c.end, shown.Emit()));
        EXPECT_EQ(shown.pictures, c.shown);
        for (size_t i = 0; i < shown.slots.size(); ++i)
            EXPECT_EQ(shown.slots[i], int64_t(i));
    }
}

TEST(PictureTimeline, AGapIsHeldWhereTheOtherStreamsRunAcrossIt)
{
    constexpr int64_t kNone = PictureTimeline::kNoReach;
    const struct { int64_t next, reach; size_t firstShown; bool jump; } cases[] = {
        {1000, 1010, 1000, false},       // a 40 s still, the sound read past its end
        {1000, 990, 1000, false},        // ... read to shortly before it
        {20, kNone, 20, false},          // a short hole needs no word from the others
        {1000, kNone, 1, true},          // nothing beside the pictures vouches for it
        {1000, 100, 1, true},            // the others end long before
        {int64_t(1) << 40, 75, 1, true},  // decades
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.next);
        PictureTimeline timeline(kMaxGap);
        Shown shown;
        ASSERT_TRUE(timeline.Take(Picture(1).get(), 0, shown.Emit(), c.reach));
        ASSERT_TRUE(timeline.Take(Picture(2).get(), c.next, shown.Emit(), c.reach));
        EXPECT_EQ(shown.slots.size(), c.firstShown);
        EXPECT_EQ(timeline.Discontinuity(), c.jump);
        // The second picture follows on the grid, for one slot.
        ASSERT_TRUE(timeline.Finish(c.next + 1, shown.Emit()));
        ASSERT_EQ(shown.slots.size(), c.firstShown + 1);
        EXPECT_EQ(shown.pictures.back(), 2);
        EXPECT_EQ(shown.slots.back(), int64_t(c.firstShown));
    }
}

TEST(PictureTimeline, TheLastPictureLastsToTheEndOfTheOtherStreams)
{
    constexpr int64_t kNone = PictureTimeline::kNoReach;
    const struct { int64_t endSlot, reach; size_t shown; } cases[] = {
        {1, 1500, 1500},                  // one picture over a minute of sound
        {1, 10, 10},
        {2000, 1500, 2000},               // its own length, a little past the sound
        {3000, 1500, 1500},               // far past: the sound's end
        {int64_t(1) << 40, 75, 75},       // claims decades over 3 s of sound
        {int64_t(1) << 40, kNone, 1},     // nothing beside it: one slot
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endSlot);
        PictureTimeline timeline(kMaxGap);
        Shown shown;
        ASSERT_TRUE(timeline.Take(Picture(1).get(), 0, shown.Emit(), c.reach));
        ASSERT_TRUE(timeline.Finish(c.endSlot, shown.Emit(), c.reach));
        EXPECT_EQ(shown.slots.size(), c.shown);
    }
}

TEST(PictureTimeline, AStopEndsTheRepeats)
{
    bool stopping = false;
    PictureTimeline timeline(kMaxGap, [&stopping] { return stopping; });
    Shown shown;
    ASSERT_TRUE(timeline.Take(Picture(1).get(), 0, shown.Emit()));
    ASSERT_TRUE(timeline.Take(Picture(2).get(), 5, shown.Emit()));
    ASSERT_EQ(shown.slots.size(), 5u);  // picture 1 in slots 0 to 4
    stopping = true;
    // A hole to fill and a long end: each picture is still shown, once.
    ASSERT_TRUE(timeline.Take(Picture(3).get(), 500, shown.Emit()));
    ASSERT_TRUE(timeline.Finish(700, shown.Emit()));
    EXPECT_EQ(shown.pictures, (std::vector<int>{1, 1, 1, 1, 1, 2, 3}));
    EXPECT_EQ(shown.slots[5], 5);
    EXPECT_EQ(shown.slots[6], 500);
}

} // namespace
