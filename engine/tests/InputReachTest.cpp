// How far the rest of a file runs, as a stream's chain asks it: the other
// streams' latest packet ends, and a single stray time far ahead of a
// stream counts for nothing until the stream's next packet follows it.
#include "engine/InputReach.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace mvx::engine;

namespace {

struct ContextFree { void operator()(AVFormatContext* c) const { avformat_free_context(c); } };

// A context with a picture stream (0) and a sound stream (1) counting milliseconds.
std::unique_ptr<AVFormatContext, ContextFree> TwoStreams()
{
    std::unique_ptr<AVFormatContext, ContextFree> ctx(avformat_alloc_context());
    for (int i = 0; i < 2; ++i)
        avformat_new_stream(ctx.get(), nullptr)->time_base = AVRational{1, 1000};
    return ctx;
}

void Read(InputReach& reach, int stream, int64_t ms, int64_t durationMs = 20)
{
    AVPacket packet{};
    packet.stream_index = stream;
    packet.pts = packet.dts = ms;
    packet.duration = durationMs;
    reach.Note(packet);
}

TEST(InputReach, TheOtherStreamsTellHowFarTheFileRuns)
{
    auto ctx = TwoStreams();
    // The file starts at 1 s; an offset of 2 s is added.
    InputReach reach(ctx.get(), AV_TIME_BASE, 2.0);
    EXPECT_TRUE(std::isinf(reach.Others(0)));
    Read(reach, 0, 1000);
    EXPECT_TRUE(std::isinf(reach.Others(0)));  // its own stream does not count
    for (int64_t ms = 1000; ms <= 11000; ms += 20)
        Read(reach, 1, ms);
    EXPECT_DOUBLE_EQ(reach.Others(0), 12.02);
    EXPECT_DOUBLE_EQ(reach.Others(1), 2.02);
}

TEST(InputReach, AStrayTimeFarAheadVouchesForNothing)
{
    auto ctx = TwoStreams();
    InputReach reach(ctx.get(), 0, 0);
    Read(reach, 1, 0);
    Read(reach, 1, 1000);
    Read(reach, 1, 50'000'000);  // damaged
    Read(reach, 1, 1020);
    EXPECT_DOUBLE_EQ(reach.Others(0), 1.04);
    // Sound that comes back after 40 s without it runs on from there.
    Read(reach, 1, 41'000);
    EXPECT_DOUBLE_EQ(reach.Others(0), 1.04);
    Read(reach, 1, 41'020);
    EXPECT_DOUBLE_EQ(reach.Others(0), 41.04);
}

} // namespace
