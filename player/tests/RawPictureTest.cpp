// Uncompressed pictures: bitmaps in AVI files, whose rows are padded to
// whole 4-byte words, show as the pictures they are;
// and pictures already in 4:2:0 reach the screen without a copy.
#include "player/PictureConverter.h"
#include "player/avp.h"
#include "player/tests/PlayerHarness.h"
#include "player/tests/SmallPictures.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <SDL.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
}

namespace mvx::player {
namespace {

constexpr int kHeight = 48;
constexpr int kStripeX = 40;  // a black stripe 10 pixels wide in the white top

bool WhiteAt(int x, int y) { return y < kHeight / 2 && (x < kStripeX || x >= kStripeX + 10); }

// An AVI of 24-bit bitmaps `width` wide: each row `stride` bytes in the
// file, in the order the media library reads them back, the top half white but for the stripe, the bottom
// half black. `shortBy` bytes are cut from every other packet.
bool WriteBitmapAvi(const std::string& path, int width, int stride, int shortBy = 0)
{
    AVFormatContext* oc = nullptr;
    if (avformat_alloc_output_context2(&oc, nullptr, "avi", path.c_str()) < 0)
        return false;
    AVStream* st = avformat_new_stream(oc, nullptr);
    st->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    st->codecpar->codec_id = AV_CODEC_ID_RAWVIDEO;
    st->codecpar->codec_tag = 0;
    st->codecpar->format = AV_PIX_FMT_BGR24;
    st->codecpar->bits_per_coded_sample = 24;
    st->codecpar->width = width;
    st->codecpar->height = kHeight;
    st->time_base = AVRational{1, 25};
    bool ok = avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 &&
              avformat_write_header(oc, nullptr) >= 0;
    for (int i = 0; ok && i < 50; i++) {
        AVPacket* pkt = av_packet_alloc();
        const int size = stride * kHeight - (i % 2 ? shortBy : 0);
        ok = av_new_packet(pkt, size) == 0;
        if (ok) {
            memset(pkt->data, 0, size);
            for (int y = 0; y < kHeight; y++) {
                const int fileRow = y;
                for (int x = 0; x < width; x++) {
                    const size_t at = size_t(fileRow) * stride + x * 3;
                    if (WhiteAt(x, y) && at + 3 <= size_t(size))
                        memset(pkt->data + at, 255, 3);
                }
            }
            pkt->pts = pkt->dts = i;
            pkt->flags |= AV_PKT_FLAG_KEY;
            ok = av_interleaved_write_frame(oc, pkt) >= 0;
        }
        av_packet_free(&pkt);
    }
    ok = ok && av_write_trailer(oc) >= 0;
    avio_closep(&oc->pb);
    avformat_free_context(oc);
    return ok;
}

// The surface shows the bitmap, row by row, in its own place.
std::string SurfaceFault(SDL_Surface* s, const uint8_t* pixels, int width)
{
    for (int y = 0; y < kHeight; y++) {
        for (int x = 0; x < width; x++) {
            const uint8_t* p = pixels + y * s->pitch + x * 3;
            const bool white = p[0] > 200 && p[1] > 200 && p[2] > 200;
            const bool black = p[0] < 40 && p[1] < 40 && p[2] < 40;
            // The scaler's filters blur one pixel at each edge.
            const bool edge = x == kStripeX - 1 || x == kStripeX || x == kStripeX + 9 ||
                              x == kStripeX + 10 || y == kHeight / 2 - 1 || y == kHeight / 2;
            if (!edge && (WhiteAt(x, y) ? !white : !black))
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + " is " +
                       std::to_string(p[2]) + "," + std::to_string(p[1]) + "," + std::to_string(p[0]);
        }
    }
    return {};
}

struct BitmapCase {
    int width;
    int stride;
};

class BitmapAvi : public ::testing::TestWithParam<BitmapCase> {};

TEST_P(BitmapAvi, ShowsThePictureUnsheared)
{
    const BitmapCase c = GetParam();
    mvx::test::TempDir dir;
    const std::string path = dir / "bitmaps.avi";
    ASSERT_TRUE(WriteBitmapAvi(path, c.width, c.stride));
    // The media library's own reading of the file agrees with the drawing.
    const auto reference = test::ReadSmallPictures(path, 1);
    ASSERT_EQ(reference.size(), 1u);
    EXPECT_GT(reference[0].grey[5 * test::kSmallWidth + 2], 200);
    EXPECT_LT(reference[0].grey[40 * test::kSmallWidth + 2], 40);

    // A surface the picture fills exactly (widths whose bit of value 2 is
    // clear): every pixel is compared.
    test::PlayerRun run(c.width, kHeight);
    ASSERT_TRUE(run.Start(path));
    std::string fault = "no picture";
    run.WaitUntil([&] {
        auto* pixels = static_cast<uint8_t*>(avp_lock());
        if (pixels) {
            fault = SurfaceFault(run.Surface(), pixels, c.width);
            avp_unlock();
        }
        return fault.empty();
    }, 10000);
    EXPECT_EQ(fault, "") << c.width << " pixels wide, rows of " << c.stride << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Widths, BitmapAvi,
                         ::testing::Values(BitmapCase{101, 304}, BitmapCase{105, 316},
                                           BitmapCase{97, 292}, BitmapCase{100, 300}));

TEST(BitmapAviDamage, ShortPacketsAreSkippedAndTheWholeOnesShown)
{
    mvx::test::TempDir dir;
    const std::string path = dir / "short.avi";
    ASSERT_TRUE(WriteBitmapAvi(path, 101, 304, 500));
    test::PlayerRun run(101, kHeight);
    ASSERT_TRUE(run.Start(path));
    std::string fault = "no picture";
    run.WaitUntil([&] {
        auto* pixels = static_cast<uint8_t*>(avp_lock());
        if (pixels) {
            fault = SurfaceFault(run.Surface(), pixels, 101);
            avp_unlock();
        }
        return fault.empty();
    }, 10000);
    EXPECT_EQ(fault, "");
    EXPECT_TRUE(run.WaitUntil([] { return avp_get_cur_pos() > 1.0; }));
}

TEST(PictureConverter, YuvPictureIsSharedAndOthersConvert)
{
    FramePtr rgb(av_frame_alloc());
    rgb->format = AV_PIX_FMT_RGB24;
    rgb->width = 64;
    rgb->height = 48;
    ASSERT_EQ(av_frame_get_buffer(rgb.get(), 0), 0);
    PictureConverter converter;
    FramePtr yuv = converter.ToYuv420(rgb.get());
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
