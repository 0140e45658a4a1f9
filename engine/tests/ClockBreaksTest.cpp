// The timestamps of a joined recording, packet by packet: where each part's
// clock starts again, the part follows on from the one before, the same for
// pictures and sound, whichever of them meets the join first; late packets of
// the part before, holes and single damaged times stay what they are.
#include "engine/ClockBreaks.h"

#include <gtest/gtest.h>

#include <memory>

using namespace mvx::engine;

namespace {

struct ContextFree { void operator()(AVFormatContext* c) const { avformat_free_context(c); } };

constexpr int kVideo = 0, kAudio = 1;
constexpr AVRational kMs{1, 1000};

// A two-stream input of the named format, both streams counting milliseconds.
std::unique_ptr<AVFormatContext, ContextFree> Input(const char* format)
{
    std::unique_ptr<AVFormatContext, ContextFree> ctx(avformat_alloc_context());
    ctx->iformat = av_find_input_format(format);
    for (int i = 0; i < 2; ++i)
        avformat_new_stream(ctx.get(), nullptr)->time_base = kMs;
    return ctx;
}

// The time a packet of `stream` at `ms` on its own clock (40 ms pictures,
// 26 ms sound) gets on the joined timeline.
int64_t Joined(ClockBreaks& breaks, int stream, int64_t ms)
{
    PacketPtr p = MakePacket();
    p->stream_index = stream;
    p->pts = p->dts = ms;
    p->duration = stream == kVideo ? 40 : 26;
    breaks.Mend(p.get());
    EXPECT_EQ(p->pts, p->dts);
    return p->pts;
}

TEST(ClockBreaks, APartWhoseClockStartsAgainFollowsOnInStep)
{
    for (const bool soundFirst : {false, true}) {
        SCOPED_TRACE(soundFirst ? "the sound meets the join first" : "the pictures meet the join first");
        auto input = Input("mpegts");
        ClockBreaks breaks(input.get(), kVideo);
        for (int64_t t = 500; t < 2500; t += 40)
            EXPECT_EQ(Joined(breaks, kVideo, t), t);
        for (int64_t t = 490; t < 2520; t += 26)
            Joined(breaks, kAudio, t);
        // The next part: its clock starts again at 500 ms (pictures) and
        // 490 ms (sound); the pictures go on at 2500 ms, and the sound
        // keeps its place beside them.
        if (soundFirst)
            Joined(breaks, kAudio, 490);
        EXPECT_EQ(Joined(breaks, kVideo, 500), 2500);
        EXPECT_EQ(Joined(breaks, kAudio, 516), 2516);
        EXPECT_EQ(Joined(breaks, kVideo, 540), 2540);
        EXPECT_EQ(breaks.Breaks(), 1);
        for (int64_t t = 580; t < 2500; t += 40)
            EXPECT_EQ(Joined(breaks, kVideo, t), t + 2000);
        for (int64_t t = 542; t < 2520; t += 26)
            EXPECT_EQ(Joined(breaks, kAudio, t), t + 2000);
        // A third part starts again once more.
        EXPECT_EQ(Joined(breaks, kVideo, 500), 4500);
        EXPECT_EQ(Joined(breaks, kAudio, 490), 4490);
        EXPECT_EQ(breaks.Breaks(), 2);
    }
}

TEST(ClockBreaks, LatePacketsHolesAndDamagedTimesAreLeftAlone)
{
    auto input = Input("mpegts");
    ClockBreaks breaks(input.get(), kVideo);
    for (int64_t t = 0; t < 2000; t += 40)
        Joined(breaks, kVideo, t);
    Joined(breaks, kAudio, 1974);
    // The pictures' clock starts again; the sound's last packet of the part
    // before comes after that (a transport stream hands a packet on when
    // the next one begins), then the sound's new part.
    EXPECT_EQ(Joined(breaks, kVideo, 0), 2000);
    EXPECT_EQ(Joined(breaks, kAudio, 2000), 2000);
    EXPECT_EQ(Joined(breaks, kAudio, 0), 2000);
    // A hole of 5 s is a hole: the timelines fill it.
    EXPECT_EQ(Joined(breaks, kVideo, 5040), 7040);
    // One picture whose time is damaged does not move the others.
    Joined(breaks, kVideo, 100);
    EXPECT_EQ(Joined(breaks, kVideo, 5080), 7080);
    EXPECT_EQ(Joined(breaks, kAudio, 5026), 7026);
    // A leap far ahead (a clock set anew, not a hole) follows on as well.
    EXPECT_EQ(Joined(breaks, kVideo, 900000), 7120);
    EXPECT_EQ(Joined(breaks, kAudio, 900000), 7120);
}

TEST(ClockBreaks, OnlyFormatsWhoseClockMayStartAgainAreMended)
{
    auto input = Input("mov,mp4,m4a,3gp,3g2,mj2");
    ClockBreaks breaks(input.get(), kVideo);
    Joined(breaks, kVideo, 2000);
    EXPECT_EQ(Joined(breaks, kVideo, 0), 0);
    EXPECT_EQ(breaks.Breaks(), 0);
}

} // namespace
