/*
 * Checks the decoder layer end to end: a one-second raw AAC file is opened, probed and fully
 * decoded, and codec parameters without a codec find no decoder.
 */
#include "medialib/Decoder.h"
#include "medialib/MediaOpen.h"
#include "medialib/RawAac.h"
#include "tests/fixtures/FixtureGen.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace mvx {
namespace {

TEST(Decoder, RawAacFileDecodesThroughTheLayer)
{
    test::TempDir dir;
    const std::string path = dir / "tone.aac";
    ASSERT_TRUE(test::MakeFixture("aac", path, {"-t", "1"}));
    InputContextPtr ic;
    ASSERT_EQ(av_open_input_file(ic, path, nullptr, 0, nullptr), 0);
    // The raw AAC reader itself must have taken the file.
    ASSERT_EQ(ic->iformat, RawAacInputFormat());
    ASSERT_GE(avformat_find_stream_info(ic.get(), nullptr), 0);
    const AVCodecParameters* par = ic->streams[0]->codecpar;
    EXPECT_EQ(par->sample_rate, 44100);
    EXPECT_EQ(par->ch_layout.nb_channels, 2);
    // The duration comes from the bit rate and the file size: about a second.
    EXPECT_NEAR(ic->duration / 1e6, 1.0, 0.25);

    // FindDecoderName gives null, not an empty name, when there is no codec.
    EXPECT_STREQ(FindDecoderName(AV_CODEC_ID_AAC), "aac");
    EXPECT_EQ(FindDecoderName(AV_CODEC_ID_NONE), nullptr);
    std::unique_ptr<Decoder> dec = OpenDecoder(par);
    ASSERT_TRUE(dec);
    EXPECT_STREQ(dec->Name(), "aac");

    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int64_t samples = 0;
    while (av_read_frame(ic.get(), pkt) >= 0) {
        EXPECT_EQ(dec->SendPacket(pkt), 0);
        av_packet_unref(pkt);
        while (dec->ReceiveFrame(frame) == 0) {
            samples += frame->nb_samples;
            av_frame_unref(frame);
        }
    }
    // A null packet starts draining, so the frames the decoder still holds are counted too.
    dec->SendPacket(nullptr);
    while (dec->ReceiveFrame(frame) == 0) {
        samples += frame->nb_samples;
        av_frame_unref(frame);
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    // One second at 44100 Hz, within two 1024-sample AAC frames either way.
    EXPECT_NEAR(double(samples), 44100.0, 2048.0);
}

TEST(Decoder, NoDecoderForUnknownCodec)
{
    AVCodecParameters* par = avcodec_parameters_alloc();
    par->codec_type = AVMEDIA_TYPE_VIDEO;
    par->codec_id = AV_CODEC_ID_NONE;
    // OpenDecoder returns an empty pointer rather than failing later.
    EXPECT_FALSE(OpenDecoder(par));
    avcodec_parameters_free(&par);
}

} // namespace
} // namespace mvx
