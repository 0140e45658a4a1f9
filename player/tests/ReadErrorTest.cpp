// A read error in the middle of a file ends the run with a failure the
// caller sees, unlike the end of the file.
#include "player/PlayerInternal.h"
#include "player/VideoState.h"
#include "player/avp.h"
#include "player/tests/PlayerHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace mvx::player::test {
namespace {

constexpr int kRate = 44100;
constexpr int kFramesPerPacket = 1024;

// An input that needs no file: a stereo tone whose reads fail with EIO
// after `g_goodPackets` packets (0: it ends after 40 packets, as a file
// does).
int g_goodPackets = 0;

struct ToneState {
    int sent;
};

int ToneHeader(AVFormatContext* s)
{
    AVStream* st = avformat_new_stream(s, nullptr);
    if (!st)
        return AVERROR(ENOMEM);
    st->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
    st->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
    st->codecpar->sample_rate = kRate;
    av_channel_layout_default(&st->codecpar->ch_layout, 2);
    st->codecpar->bits_per_coded_sample = 16;
    st->codecpar->block_align = 4;
    st->time_base = AVRational{1, kRate};
    return 0;
}

int TonePacket(AVFormatContext* s, AVPacket* pkt)
{
    auto* state = static_cast<ToneState*>(s->priv_data);
    if (g_goodPackets == 0 && state->sent >= 40)
        return AVERROR_EOF;
    if (g_goodPackets > 0 && state->sent >= g_goodPackets)
        return AVERROR(EIO);
    const int ret = av_new_packet(pkt, kFramesPerPacket * 4);
    if (ret < 0)
        return ret;
    auto* samples = reinterpret_cast<int16_t*>(pkt->data);
    for (int i = 0; i < kFramesPerPacket; i++) {
        const double t = double(state->sent * kFramesPerPacket + i) / kRate;
        samples[2 * i] = samples[2 * i + 1] = int16_t(8000 * std::sin(2 * M_PI * 440 * t));
    }
    pkt->pts = int64_t(state->sent) * kFramesPerPacket;
    pkt->stream_index = 0;
    state->sent++;
    return 0;
}

AVInputFormat MakeToneInput()
{
    AVInputFormat f{};
    f.name = "player_test_tone";
    f.long_name = "tone that fails on request";
    f.flags = AVFMT_NOFILE | AVFMT_NOBINSEARCH | AVFMT_NOGENSEARCH;
    f.priv_data_size = sizeof(ToneState);
    f.read_header = ToneHeader;
    f.read_packet = TonePacket;
    return f;
}

const AVInputFormat kToneInput = MakeToneInput();

TEST(ReadError, MidFileEndsTheRunWithAFailure)
{
    g_goodPackets = 120;  // about 2.8 s of sound, then EIO
    PlayerRun run(64, 48);
    ASSERT_TRUE(run.Start("tone", &kToneInput));
    double played = 0.0;
    ASSERT_TRUE(run.WaitUntil([&] {
        played = std::max(played, avp_get_cur_pos());
        return run.Finished();
    }, 30000));
    EXPECT_EQ(run.RunResult(), 0);
    EXPECT_GT(played, 1.0);  // it failed while playing, not at the open
}

TEST(ReadError, EndOfFileKeepsTheRunGoing)
{
    g_goodPackets = 0;
    PlayerRun run(64, 48);
    ASSERT_TRUE(run.Start("tone", &kToneInput));
    ASSERT_TRUE(run.WaitUntil([] { return avp_get_cur_pos() > 0.8; }));
    ASSERT_TRUE(run.WaitCallbacks(10));  // past the end of the file
    EXPECT_FALSE(run.Finished());
    run.Stop();
    EXPECT_EQ(run.RunResult(), 1);
}

} // namespace
} // namespace mvx::player::test
