// Raw-video packets are taken as pictures only when they hold a whole one.
#include "player/PictureConverter.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/imgutils.h>
}

namespace mvx::player {
namespace {

struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

std::unique_ptr<AVPacket, PacketFree> PacketOf(int size)
{
    std::unique_ptr<AVPacket, PacketFree> p(av_packet_alloc());
    EXPECT_EQ(av_new_packet(p.get(), size), 0);
    memset(p->data, 0x80, size);
    return p;
}

TEST(RawPicture, PacketSmallerThanThePictureIsRefused)
{
    const int need = av_image_get_buffer_size(AV_PIX_FMT_YUV420P, 64, 48, 1);
    std::string why;
    EXPECT_FALSE(RawPicture(PacketOf(need - 1).get(), AV_PIX_FMT_YUV420P, 64, 48, why));
    EXPECT_NE(why.find("smaller"), std::string::npos) << why;
    EXPECT_FALSE(RawPicture(PacketOf(16).get(), AV_PIX_FMT_RGB24, 64, 48, why));
    EXPECT_FALSE(RawPicture(PacketOf(need).get(), AV_PIX_FMT_NONE, 64, 48, why));
}

TEST(RawPicture, WholePictureIsSharedAndConverts)
{
    auto packet = PacketOf(av_image_get_buffer_size(AV_PIX_FMT_RGB24, 64, 48, 1));
    std::string why;
    FramePtr raw = RawPicture(packet.get(), AV_PIX_FMT_RGB24, 64, 48, why);
    ASSERT_TRUE(raw) << why;
    EXPECT_EQ(raw->data[0], packet->data);
    EXPECT_EQ(raw->linesize[0], 64 * 3);
    PictureConverter converter;
    FramePtr yuv = converter.ToYuv420(raw.get());
    ASSERT_TRUE(yuv);
    EXPECT_EQ(yuv->format, AV_PIX_FMT_YUV420P);
    EXPECT_EQ(yuv->width, 64);
    EXPECT_EQ(yuv->height, 48);
    // A YUV 4:2:0 picture is handed on without a copy.
    FramePtr same = converter.ToYuv420(yuv.get());
    EXPECT_EQ(same->data[0], yuv->data[0]);
}

} // namespace
} // namespace mvx::player
