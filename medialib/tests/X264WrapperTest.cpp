/*
 * Tests for the x264 wrapper. Each test builds an H.264 context with MakeContext, opens the
 * wrapper with X264_init, checks the settings it derived or the output it produced, and releases
 * it with X264_close. They cover key intervals, rate control, level, the global header layout from
 * BuildX264GlobalHeader and from the encoder, and frame output with B-frame delay and a too-small
 * buffer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/avutil.h>
#include <libavutil/frame.h>
}

#include "medialib/X264Wrapper.h"

namespace {

struct CtxDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
using CtxPtr = std::unique_ptr<AVCodecContext, CtxDeleter>;

// The context has no codec attached; it only carries 128×96, 25 fps settings for the wrapper.
CtxPtr MakeContext(int gop = 12, int bframes = 0)
{
    CtxPtr c(avcodec_alloc_context3(nullptr));
    c->codec_type = AVMEDIA_TYPE_VIDEO;
    c->codec_id = AV_CODEC_ID_H264;
    c->width = 128;
    c->height = 96;
    c->time_base = AVRational{1, 25};
    c->gop_size = gop;
    c->max_b_frames = bframes;
    c->bit_rate = 200000;
    return c;
}

// Sums the 4-byte big-endian lengths of the NAL units in one coded picture.
bool NalLengthsAddUp(const uint8_t* p, int size)
{
    // For example, 00 00 00 02 followed by two bytes ends the walk at pos 6, which is true for
    // size 6. A zero length, a walk that overshoots, or 1 to 3 stray bytes left over all give
    // false.
    int pos = 0;
    while (pos + 4 <= size) {
        const int len = (p[pos] << 24) | (p[pos + 1] << 16) | (p[pos + 2] << 8) | p[pos + 3];
        if (len <= 0)
            return false;
        pos += 4 + len;
    }
    return pos == size;
}

} // namespace

TEST(X264Wrapper, MinimumKeyIntervalComesFromTheGopSize)
{
    // keyint_max must be the GOP size itself; the minimum expected is 100 for GOP 250 and 4 for
    // GOP 12.
    const struct { int gop, keyintMin; } cases[] = {{250, 100}, {12, 4}};
    for (const auto& c : cases) {
        CtxPtr ctx = MakeContext(c.gop);
        mvx::X264Context x4;
        ASSERT_EQ(mvx::X264_init(ctx.get(), &x4), 0);
        EXPECT_EQ(x4.params.i_keyint_max, c.gop);
        EXPECT_EQ(x4.params.i_keyint_min, c.keyintMin) << "gop " << c.gop;
        mvx::X264_close(ctx.get(), &x4);
    }
}

TEST(X264Wrapper, FixedQuantiserFromGlobalQualityElseBitRate)
{
    CtxPtr ctx = MakeContext();
    ctx->flags |= AV_CODEC_FLAG_QSCALE;
    // global_quality is in lambda units, so 590 over FF_QP2LAMBDA (118) gives quantiser 5.
    ctx->global_quality = 590;
    mvx::X264Context x4;
    ASSERT_EQ(mvx::X264_init(ctx.get(), &x4), 0);
    EXPECT_EQ(x4.params.rc.i_rc_method, X264_RC_CQP);
    EXPECT_EQ(x4.params.rc.i_qp_constant, 5);
    mvx::X264_close(ctx.get(), &x4);

    // QSCALE is still set, but with global_quality 0 the bit rate is used, in kbit/s: 200000
    // becomes 200.
    ctx->global_quality = 0;
    mvx::X264Context abr;
    ASSERT_EQ(mvx::X264_init(ctx.get(), &abr), 0);
    EXPECT_EQ(abr.params.rc.i_rc_method, X264_RC_ABR);
    EXPECT_EQ(abr.params.rc.i_bitrate, 200);
    mvx::X264_close(ctx.get(), &abr);
}

TEST(X264Wrapper, LevelDefaultsTo40AndReachesTheSequenceParameterSet)
{
    const struct { int level, expected; } cases[] = {{FF_LEVEL_UNKNOWN, 40}, {30, 30}};
    for (const auto& c : cases) {
        CtxPtr ctx = MakeContext();
        ctx->level = c.level;
        mvx::X264Context x4;
        ASSERT_EQ(mvx::X264_init(ctx.get(), &x4), 0);
        EXPECT_EQ(x4.params.i_level_idc, c.expected);
        ASSERT_GT(ctx->extradata_size, 7);
        // Byte 6 is the level: 0xE1, two length bytes, the 0x67 NAL header, profile, constraint
        // flags, then level.
        EXPECT_EQ(ctx->extradata[6], c.expected);  // level byte of the SPS
        mvx::X264_close(ctx.get(), &x4);
        // Closing releases the extradata and clears the pointer.
        EXPECT_EQ(ctx->extradata, nullptr);
    }
}

TEST(X264Wrapper, GlobalHeaderLayout)
{
    const uint8_t sps[9] = {0x42, 0xC0, 0x1E, 1, 2, 3, 4, 5, 6};
    const uint8_t pps[4] = {0xCE, 0x3C, 0x80, 0x11};
    const std::vector<uint8_t> h = mvx::BuildX264GlobalHeader(sps, 9, pps, 4);
    // 0x000A is the 9 SPS bytes plus the 0x67 NAL header byte; 0x01 counts one PPS, and 0x0005 is
    // its 4 bytes plus 0x68.
    const std::vector<uint8_t> expected = {0xE1, 0x00, 0x0A, 0x67, 0x42, 0xC0, 0x1E, 1, 2, 3, 4,
                                           5, 6, 0x01, 0x00, 0x05, 0x68, 0xCE, 0x3C, 0x80, 0x11};
    EXPECT_EQ(h, expected);

    // The encoder's own header has the same layout.
    CtxPtr ctx = MakeContext();
    mvx::X264Context x4;
    ASSERT_EQ(mvx::X264_init(ctx.get(), &x4), 0);
    const uint8_t* e = ctx->extradata;
    // Lengths include the NAL header byte, hence the -1: 0x000A gives spsLen 9.
    const int spsLen = (e[1] << 8 | e[2]) - 1;
    ASSERT_EQ(e[0], 0xE1);
    ASSERT_EQ(e[3], 0x67);
    ASSERT_EQ(e[4 + spsLen], 0x01);
    const int ppsLen = (e[5 + spsLen] << 8 | e[6 + spsLen]) - 1;
    EXPECT_EQ(e[7 + spsLen], 0x68);
    // The total is 1 + 2 + (spsLen + 1) + 1 + 2 + (ppsLen + 1) = spsLen + ppsLen + 8; the layout
    // above gives 9 + 4 + 8 = 21.
    EXPECT_EQ(ctx->extradata_size, spsLen + ppsLen + 8);
    mvx::X264_close(ctx.get(), &x4);
}

TEST(X264Wrapper, FramesAreLengthPrefixedAndTheHeldBackOnesAreDrained)
{
    CtxPtr ctx = MakeContext(12, 2);
    mvx::X264Context x4;
    ASSERT_EQ(mvx::X264_init(ctx.get(), &x4), 0);
    AVFrame* f = av_frame_alloc();
    f->format = AV_PIX_FMT_YUV420P;
    f->width = 128;
    f->height = 96;
    ASSERT_EQ(av_frame_get_buffer(f, 32), 0);
    std::vector<uint8_t> buf(1 << 20);
    const int kFrames = 20;
    int coded = 0, keys = 0;
    auto check = [&](int n) {
        ASSERT_GE(n, 0);
        if (n == 0)
            return;
        ++coded;
        keys += x4.out_pic.key_frame;
        EXPECT_TRUE(NalLengthsAddUp(buf.data(), n));
    };
    for (int i = 0; i < kFrames; ++i) {
        av_frame_make_writable(f);
        for (int p = 0; p < 3; ++p)
            memset(f->data[p], (i * 7 + p * 40) & 0xFF, f->linesize[p] * (p ? 48 : 96));
        f->pts = i;
        check(mvx::X264_frame(ctx.get(), &x4, buf.data(), int(buf.size()), f));
    }
    // Two B-frames delay output, so fewer packets than pictures come out before the drain.
    EXPECT_LT(coded, kFrames) << "B-frames hold pictures back";
    while (x264_encoder_delayed_frames(x4.enc) > 0)
        check(mvx::X264_frame(ctx.get(), &x4, buf.data(), int(buf.size()), nullptr));
    EXPECT_EQ(coded, kFrames);
    EXPECT_GE(keys, 2);  // GOP 12 over 20 pictures
    // With nothing delayed, a null frame gives 0.
    EXPECT_EQ(mvx::X264_frame(ctx.get(), &x4, buf.data(), int(buf.size()), nullptr), 0);

    // A buffer too small for the NAL units is an error, not a cut frame.
    uint8_t tiny[8];
    f->pts = kFrames;
    int r = mvx::X264_frame(ctx.get(), &x4, tiny, sizeof tiny, f);
    // The picture may first be held back and give 0, so draining goes on until the encoder emits
    // it and the 8-byte buffer fails.
    while (r == 0 && x264_encoder_delayed_frames(x4.enc) > 0)
        r = mvx::X264_frame(ctx.get(), &x4, tiny, sizeof tiny, nullptr);
    EXPECT_EQ(r, -1);
    av_frame_free(&f);
    mvx::X264_close(ctx.get(), &x4);
}
