// A picture decoder puts its pictures where the encoders can take them
// without a copy. Whatever the codec and the picture size, the pictures must
// be the same as in libavcodec's own buffers, and an encoder that takes them
// as they are must code them as it codes a copy.
#include "engine/CodecSetup.h"
#include "engine/InputFile.h"
#include "engine/PictureBuffers.h"
#include "engine/tests/EngineFixtures.h"
#include "medialib/FormatRegistry.h"
#include "tests/fixtures/FixtureGen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

using namespace mvx::engine;
using namespace mvx::test;

namespace {

// Decodes every picture of the input's video stream on two threads.
std::vector<FramePtr> DecodeAll(const std::string& path, PictureBuffers* buffers)
{
    std::vector<FramePtr> pictures;
    InputFile input;
    std::string error;
    // A file without a video stream records a test failure and yields no pictures.
    if (!input.Open(path, error) || input.VideoStream() < 0) {
        ADD_FAILURE() << "cannot open " << path << ": " << error;
        return pictures;
    }
    const int video = input.VideoStream();
    // Opened with two decoding threads; the caller passes null buffers for libavcodec's own
    // placement and a PictureBuffers for the engine's.
    CodecContextPtr codec =
        CodecSetup::OpenDecoder(input.Context()->streams[video], 2, {}, error, buffers);
    if (!codec) {
        ADD_FAILURE() << error;
        return pictures;
    }
    PacketPtr packet = MakePacket();
    // Takes every picture the decoder has ready; any negative return, such as needing more input
    // or reaching the end, stops it.
    auto drain = [&] {
        for (;;) {
            FramePtr frame = MakeFrame();
            if (avcodec_receive_frame(codec.get(), frame.get()) < 0)
                return;
            pictures.push_back(std::move(frame));
        }
    };
    // Packets of other streams, and packets the decoder refuses, are dropped but still
    // unreferenced so that the one packet can be reused.
    while (input.Read(packet.get()) == 0) {
        if (packet->stream_index == video && avcodec_send_packet(codec.get(), packet.get()) >= 0)
            drain();
        av_packet_unref(packet.get());
    }
    // Sending null starts draining, so this last drain collects the pictures held back by frame
    // threading and reordering.
    avcodec_send_packet(codec.get(), nullptr);
    drain();
    return pictures;
}

// Compares only the visible bytes of each row, because the two decodes may pad their rows
// differently.
bool SamePixels(const AVFrame* a, const AVFrame* b)
{
    if (a->width != b->width || a->height != b->height || a->format != b->format)
        return false;
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(a->format));
    for (int plane = 0; plane < 4 && a->data[plane]; ++plane) {
        // Chroma planes have fewer rows, reduced by log2_chroma_h; for 4:2:0 at height 118 that is
        // 59.
        const bool chroma = plane == 1 || plane == 2;
        const int rows = chroma ? AV_CEIL_RSHIFT(a->height, desc->log2_chroma_h) : a->height;
        // The bytes of one row without padding; for yuv420p at width 202, that is 202 for plane 0
        // and 101 for plane 1.
        const int bytes = av_image_get_linesize(static_cast<AVPixelFormat>(a->format), a->width, plane);
        for (int y = 0; y < rows; ++y)
            if (std::memcmp(a->data[plane] + y * a->linesize[plane], b->data[plane] + y * b->linesize[plane],
                            static_cast<size_t>(bytes)) != 0)
                return false;
    }
    return true;
}

// The packets an MPEG-4 encoder makes of the pictures, one string each.
std::vector<std::string> Encode(const std::vector<FramePtr>& pictures)
{
    std::vector<std::string> packets;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    CodecContextPtr enc(avcodec_alloc_context3(codec));
    enc->width = pictures.front()->width;
    enc->height = pictures.front()->height;
    enc->pix_fmt = static_cast<AVPixelFormat>(pictures.front()->format);
    enc->time_base = AVRational{1, 25};
    enc->bit_rate = 400000;
    // A bit-exact encoder makes its output depend only on the pictures it gets, so the two
    // encodings can be compared byte for byte.
    enc->flags |= AV_CODEC_FLAG_BITEXACT;
    if (avcodec_open2(enc.get(), codec, nullptr) < 0) {
        ADD_FAILURE() << "cannot open the MPEG-4 encoder";
        return packets;
    }
    PacketPtr packet = MakePacket();
    auto drain = [&] {
        while (avcodec_receive_packet(enc.get(), packet.get()) == 0) {
            packets.emplace_back(reinterpret_cast<const char*>(packet->data), static_cast<size_t>(packet->size));
            av_packet_unref(packet.get());
        }
    };
    int64_t pts = 0;
    for (const FramePtr& picture : pictures) {
        FramePtr frame = MakeFrame();
        // A reference, not a copy, so the encoder reads the decoder's buffers with their strides
        // as they are.
        av_frame_ref(frame.get(), picture.get());
        // New timestamps 0, 1, 2 and so on, at the 1/25 time base.
        frame->pts = pts++;
        // Clearing the decoded picture type lets the encoder choose its own frame types rather
        // than follow the decoder's.
        frame->pict_type = AV_PICTURE_TYPE_NONE;
        EXPECT_GE(avcodec_send_frame(enc.get(), frame.get()), 0);
        drain();
    }
    // Flushes the encoder so that delayed packets are also compared.
    avcodec_send_frame(enc.get(), nullptr);
    drain();
    return packets;
}

TEST(PictureBuffers, PicturesAndTheirCodingAreThoseOfLibraryBuffers)
{
    mvx::av_register_all();
    struct Case {
        const char* kind;
        const char* size;
    };
    // Frame-threaded H.264, MPEG-2 and MPEG-4 Part 2, at a size whose rows
    // fill whole macroblocks and at one whose rows and columns do not.
    const Case cases[] = {{"mp4", "320x240"}, {"mpg", "320x240"}, {"avi", "320x240"}, {"mp4", "202x118"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.size);
        const std::string path = ScratchDir() + "/buffers-" + c.kind + "-" + c.size + "." + c.kind;
        ASSERT_TRUE(MakeFixture(c.kind, path, {"-t", "1", "-s", c.size}));
        const std::vector<FramePtr> plain = DecodeAll(path, nullptr);
        PictureBuffers buffers;
        const std::vector<FramePtr> ours = DecodeAll(path, &buffers);
        // Both decodes must give the same number of pictures for the comparison picture by
        // picture.
        ASSERT_GE(plain.size(), 20u);
        ASSERT_EQ(ours.size(), plain.size());
        std::array<int, 4> strides{};
        // The engine's pictures must have the strides EncoderStrides gives for their format and
        // width; the first two planes are checked.
        ASSERT_TRUE(PictureBuffers::EncoderStrides(static_cast<AVPixelFormat>(ours[0]->format), ours[0]->width,
                                                   strides));
        for (size_t i = 0; i < ours.size(); ++i) {
            EXPECT_TRUE(SamePixels(ours[i].get(), plain[i].get())) << "picture " << i;
            EXPECT_EQ(ours[i]->linesize[0], strides[0]);
            EXPECT_EQ(ours[i]->linesize[1], strides[1]);
        }
        // Identical packet lists show that the encoder codes the engine's pictures as it codes the
        // library's.
        EXPECT_EQ(Encode(ours), Encode(plain));
    }
}

} // namespace
