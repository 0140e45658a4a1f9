#include "engine/FfmpegPtr.h"
#include "engine/SampleFormatter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

using mvx::engine::FramePtr;
using mvx::engine::MakeFrame;
using mvx::engine::SampleFormatter;

namespace {

// A frame of planar float sound, `count` samples at `rate`, starting at `pts`.
FramePtr FloatFrame(int rate, int channels, int count, int64_t pts)
{
    FramePtr f = MakeFrame();
    f->format = AV_SAMPLE_FMT_FLTP;
    f->sample_rate = rate;
    f->nb_samples = count;
    av_channel_layout_default(&f->ch_layout, channels);
    EXPECT_EQ(av_frame_get_buffer(f.get(), 0), 0);
    for (int c = 0; c < channels; ++c) {
        auto* plane = reinterpret_cast<float*>(f->extended_data[c]);
        for (int i = 0; i < count; ++i)
            plane[i] = 0.25f * static_cast<float>((pts + i) % 100) / 100.0f;
    }
    f->pts = pts;
    return f;
}

struct Pulled {
    std::vector<int> sizes;
    std::vector<int64_t> pts;
    int64_t total = 0;
};

void PullAll(SampleFormatter& formatter, Pulled& out, int expectedEnd)
{
    FramePtr f = MakeFrame();
    int rc;
    while ((rc = formatter.Pull(f.get())) == 0) {
        EXPECT_EQ(f->format, AV_SAMPLE_FMT_S16);
        EXPECT_EQ(f->ch_layout.nb_channels, 1);
        out.sizes.push_back(f->nb_samples);
        out.pts.push_back(f->pts);
        out.total += f->nb_samples;
        av_frame_unref(f.get());
    }
    EXPECT_EQ(rc, expectedEnd);
}

} // namespace

TEST(SampleFormatter, ConvertsIntoWholeEncoderFramesWithCountedTimestamps)
{
    // 48 kHz stereo float in 1024-sample frames, starting 0.5 s in; out
    // 44.1 kHz mono 16-bit in frames of 1152 (an MPEG audio frame).
    SampleFormatter formatter(44100, 1, AV_SAMPLE_FMT_S16, 1152);
    AVChannelLayout stereo;
    av_channel_layout_default(&stereo, 2);
    std::string error;
    ASSERT_TRUE(formatter.Open(stereo, AV_SAMPLE_FMT_FLTP, 48000, error)) << error;
    EXPECT_EQ(av_cmp_q(formatter.OutputTimeBase(), AVRational{1, 44100}), 0);

    Pulled got;
    const int frames = 47;  // about one second
    for (int i = 0; i < frames; ++i) {
        FramePtr in = FloatFrame(48000, 2, 1024, 24000 + int64_t{i} * 1024);
        ASSERT_EQ(formatter.Push(in.get()), 0);
        PullAll(formatter, got, AVERROR(EAGAIN));
    }
    ASSERT_EQ(formatter.Close(AV_NOPTS_VALUE), 0);
    PullAll(formatter, got, AVERROR_EOF);

    ASSERT_FALSE(got.sizes.empty());
    for (size_t i = 0; i + 1 < got.sizes.size(); ++i)
        EXPECT_EQ(got.sizes[i], 1152) << "frame " << i;
    EXPECT_GT(got.sizes.back(), 0);
    EXPECT_LE(got.sizes.back(), 1152);
    EXPECT_EQ(got.pts.front(), 22050);  // 0.5 s at the new rate
    for (size_t i = 1; i < got.pts.size(); ++i)
        EXPECT_EQ(got.pts[i], got.pts[i - 1] + got.sizes[i - 1]);
    // Every input sample comes out, at the new rate, once drained.
    const int64_t expected = int64_t{frames} * 1024 * 44100 / 48000;
    EXPECT_NEAR(static_cast<double>(got.total), static_cast<double>(expected), 2.0);
    // Closed is closed.
    FramePtr late = FloatFrame(48000, 2, 1024, 0);
    EXPECT_EQ(formatter.Push(late.get()), AVERROR_EOF);
}

TEST(SampleFormatter, FollowsAnInputThatChangesMidStream)
{
    // Any frame size (0): what has been converted is handed on at once.
    SampleFormatter formatter(44100, 1, AV_SAMPLE_FMT_S16, 0);
    AVChannelLayout stereo;
    av_channel_layout_default(&stereo, 2);
    std::string error;
    ASSERT_TRUE(formatter.Open(stereo, AV_SAMPLE_FMT_FLTP, 44100, error)) << error;

    Pulled got;
    FramePtr first = FloatFrame(44100, 2, 4410, 0);
    ASSERT_EQ(formatter.Push(first.get()), 0);
    PullAll(formatter, got, AVERROR(EAGAIN));
    // The same stream goes on as 22.05 kHz with six channels.
    FramePtr second = FloatFrame(22050, 6, 2205, 4410);
    ASSERT_EQ(formatter.Push(second.get()), 0);
    PullAll(formatter, got, AVERROR(EAGAIN));
    ASSERT_EQ(formatter.Close(AV_NOPTS_VALUE), 0);
    PullAll(formatter, got, AVERROR_EOF);

    // A tenth of a second each side of the change, all of it kept.
    EXPECT_NEAR(static_cast<double>(got.total), 8820.0, 2.0);
    EXPECT_EQ(got.pts.front(), 0);
}
