// The engine reads every packet of a joined input, so a join that the table
// of its parts left out is met there: the stretch after a step back of the
// clock, or a leap far ahead, follows on from the stretch before, every
// stream alike, and the listed parts after it follow on from it. One time
// out of line that the packets after it do not follow stays damage.
#include "engine/ClockBreaks.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

using namespace mvx::engine;

namespace {

constexpr int64_t kUnit = 1000000;
constexpr int64_t kPicture = 40000;  // 25 pictures a second
constexpr int64_t kSound = 20000;
constexpr AVRational kBase = {1, 90000};

struct ContextFree {
    void operator()(AVFormatContext* ctx) const
    {
        // The format is only named, never opened.
        ctx->iformat = nullptr;
        avformat_free_context(ctx);
    }
};
using Context = std::unique_ptr<AVFormatContext, ContextFree>;

// A transport stream's context with a picture stream (0) and two sound
// streams (1, 2), starting at `start`.
Context MakeInput(int64_t start)
{
    Context ctx(avformat_alloc_context());
    ctx->iformat = av_find_input_format("mpegts");
    for (AVMediaType type : {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO, AVMEDIA_TYPE_AUDIO}) {
        AVStream* st = avformat_new_stream(ctx.get(), nullptr);
        st->codecpar->codec_type = type;
        st->time_base = kBase;
    }
    ctx->start_time = start;
    return ctx;
}

// One packet of the input: its place in the file, stream and own time, and
// the time on the joined timeline it belongs at (-1: it may lose its time,
// or land anywhere).
struct Packet {
    int64_t byte;
    int stream;
    int64_t time;
    int64_t joined;
};

// A recording of `seconds` whose clock starts at `clock`, lying at
// `joined` on the joined timeline, its packets from `byte` on: at each time
// the sound (on stream `sound`) first, then the picture, or the picture
// first.
void Record(std::vector<Packet>& packets, int64_t clock, int64_t seconds, int64_t joined, int64_t& byte,
            int sound = 1, bool soundFirst = true)
{
    for (int64_t t = 0; t < seconds * kUnit; t += kSound) {
        if (soundFirst)
            packets.push_back({byte++, sound, clock + t, joined + t});
        if (t % kPicture == 0)
            packets.push_back({byte++, 0, clock + t, joined + t});
        if (!soundFirst)
            packets.push_back({byte++, sound, clock + t, joined + t});
    }
}

std::vector<mvx::ClockStamp> StampsOf(const std::vector<Packet>& packets)
{
    std::vector<mvx::ClockStamp> stamps;
    for (const Packet& p : packets) {
        mvx::ClockStamp s;
        s.byte = p.byte;
        s.stream = p.stream;
        s.time = p.time;
        s.picture = p.stream == 0;
        s.duration = p.stream == 0 ? kPicture : kSound;
        stamps.push_back(s);
    }
    return stamps;
}

// Mends each packet; each one that keeps a time must land where it
// belongs; those that lose theirs come back.
std::vector<int64_t> MendAll(ClockBreaks& breaks, const std::vector<Packet>& packets)
{
    std::vector<int64_t> untimed;
    AVPacket* pkt = av_packet_alloc();
    for (const Packet& p : packets) {
        pkt->stream_index = p.stream;
        pkt->pos = p.byte;
        pkt->dts = pkt->pts = av_rescale_q(p.time, AV_TIME_BASE_Q, kBase);
        pkt->duration = av_rescale_q(p.stream == 0 ? kPicture : kSound, AV_TIME_BASE_Q, kBase);
        breaks.Mend(pkt);
        if (pkt->dts == AV_NOPTS_VALUE) {
            untimed.push_back(p.byte);
            continue;
        }
        if (p.joined < 0)
            continue;
        const int64_t at = av_rescale_q(pkt->dts, kBase, AV_TIME_BASE_Q);
        EXPECT_NEAR(at, p.joined, 20) << "packet at byte " << p.byte << " of stream " << p.stream << ", own time "
                                      << p.time;
    }
    av_packet_free(&pkt);
    return untimed;
}

TEST(ClockBreaks, AJoinTheTableLeftOutIsFollowedOnFromThePartBefore)
{
    constexpr int64_t kStart = 10 * kUnit;
    const struct {
        const char* name;
        int64_t secondClock;  // where the second recording's clock starts
        bool thirdListed;     // a third recording the table lists, after it
    } cases[] = {
        {"steps back a little", kStart + 5 * kUnit - 450000, false},
        {"leaps far ahead", kStart + 45 * kUnit, false},
        {"starts as the first did", kStart, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Packet> first, second, third;
        int64_t byte = 0;
        Record(first, kStart, 5, kStart, byte);
        Record(second, c.secondClock, 5, kStart + 5 * kUnit, byte);
        if (c.thirdListed)
            Record(third, kStart, 5, kStart + 10 * kUnit, byte);
        // The table read only where the clock looked in line: the first
        // recording and the third, or one part spanning what it saw.
        std::vector<Packet> seen = first;
        seen.insert(seen.end(), third.begin(), third.end());
        mvx::PartTable table;
        if (c.thirdListed) {
            table = mvx::PartTable::FromStamps(StampsOf(seen));
            ASSERT_EQ(table.Parts().size(), 2u);
        } else {
            const int64_t end = c.secondClock + 5 * kUnit;
            table = mvx::PartTable::Plain(kStart, end - kStart, true);
        }
        const Context input = MakeInput(kStart);
        ClockBreaks breaks(input.get(), table);
        std::vector<Packet> all = first;
        all.insert(all.end(), second.begin(), second.end());
        all.insert(all.end(), third.begin(), third.end());
        const std::vector<int64_t> untimed = MendAll(breaks, all);
        // The second recording's first packet waits for the next to tell
        // whether the clock goes on from it: it follows its stream's packet
        // before, as it would have anyway.
        EXPECT_EQ(untimed, std::vector<int64_t>({second.front().byte}));
        EXPECT_EQ(breaks.Breaks(), c.thirdListed ? 2 : 1);
    }
}

// A second recording that carries its sound on a stream of its own: the
// first recording's sound does not step back with the pictures, the new
// sound begins there instead, and tells the same.
TEST(ClockBreaks, ASoundBeginningWhereThePicturesStepBackConfirmsTheJoin)
{
    constexpr int64_t kStart = 10 * kUnit;
    for (const bool soundFirst : {true, false}) {
        SCOPED_TRACE(soundFirst ? "the new sound first" : "the pictures first");
        std::vector<Packet> first, second;
        int64_t byte = 0;
        Record(first, kStart, 5, kStart, byte);
        Record(second, kStart + 5 * kUnit - 450000, 5, kStart + 5 * kUnit, byte, 2, soundFirst);
        std::vector<int64_t> expected;
        if (soundFirst)
            second.front().joined = -1;  // met before the join is known: on the clock before
        else
            expected.push_back(second.front().byte);  // waits for the sound to tell
        const Context input = MakeInput(kStart);
        ClockBreaks breaks(input.get(), mvx::PartTable::Plain(kStart, 10 * kUnit - 450000, true));
        std::vector<Packet> all = first;
        all.insert(all.end(), second.begin(), second.end());
        EXPECT_EQ(MendAll(breaks, all), expected);
        EXPECT_EQ(breaks.Breaks(), 1);
        EXPECT_EQ(breaks.OwnJoins(), 1);
    }
}

TEST(ClockBreaks, ATimeTheNextPacketsDoNotFollowIsDamage)
{
    // A damaged time of a packet of several sound frames comes as a run of
    // packets on its clock: still damage, since the pictures do not follow.
    constexpr int64_t kStart = 10 * kUnit;
    const struct {
        int64_t off;
        int frames;
    } cases[] = {{-3 * kUnit, 1}, {-400000, 1}, {45 * kUnit, 1}, {-3 * kUnit, 5}, {45 * kUnit, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.off) + " us, " + std::to_string(c.frames) + " frames");
        std::vector<Packet> packets;
        int64_t byte = 0;
        Record(packets, kStart, 6, kStart, byte);
        const size_t at = packets.size() / 2;
        std::vector<Packet> damaged;
        for (int k = 0; k < c.frames; ++k)
            damaged.push_back({byte++, 1, packets[at].time + c.off + k * kSound, -1});
        packets.insert(packets.begin() + static_cast<std::ptrdiff_t>(at), damaged.begin(), damaged.end());
        std::vector<int64_t> expected;
        for (const Packet& p : damaged)
            expected.push_back(p.byte);
        const Context input = MakeInput(kStart);
        ClockBreaks breaks(input.get(), mvx::PartTable::Plain(kStart, 6 * kUnit, true));
        EXPECT_EQ(MendAll(breaks, packets), expected);
        EXPECT_EQ(breaks.Breaks(), 0);
    }
}

// A second sound stream that begins mid-recording a little behind the
// pictures, as streams lie apart in a file, is no join by itself; nor does
// it confirm a damaged picture time near where it began, the first sound
// going on beside it.
TEST(ClockBreaks, ASoundBeginningBehindTheClockIsNoJoinByItself)
{
    constexpr int64_t kStart = 10 * kUnit;
    std::vector<Packet> packets;
    int64_t byte = 0;
    Record(packets, kStart, 6, kStart, byte);
    // From 3 s on, a second sound 0.3 s behind.
    std::vector<Packet> all;
    for (const Packet& p : packets) {
        all.push_back(p);
        if (p.stream == 1 && p.time >= kStart + 3 * kUnit)
            all.push_back({byte++, 2, p.time - 300000, p.joined - 300000});
    }
    // A damaged picture time half a second back, half a second later.
    size_t at = 0;
    while (!(all[at].stream == 0 && all[at].time >= kStart + 3500000))
        ++at;
    all.insert(all.begin() + static_cast<std::ptrdiff_t>(at), Packet{byte++, 0, all[at].time - 500000, -1});
    const Context input = MakeInput(kStart);
    ClockBreaks breaks(input.get(), mvx::PartTable::Plain(kStart, 6 * kUnit, true));
    EXPECT_EQ(MendAll(breaks, all), std::vector<int64_t>({byte - 1}));
    EXPECT_EQ(breaks.Breaks(), 0);
}

} // namespace
