// Pictures whose rows do not end on the converter's block boundaries: shown
// in surfaces a few pixels wider than themselves, filling a surface
// exactly, and written as snapshots. Every image lies right before a guard
// page, so a write past its end fails the test where it happens.
#include "player/BgrScaler.h"
#include "player/Letterbox.h"
#include "player/OffscreenSurface.h"
#include "player/Picture.h"
#include "player/SnapshotWriter.h"
#include "player/tests/GuardedImage.h"
#include "player/tests/SolidPicture.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

extern "C" {
#include <libavutil/frame.h>
}

namespace mvx::player {
namespace {

// A light grey picture.
FramePtr GreyPicture(int w, int h) { return test::SolidPicture(w, h, 200, 128, 128); }

bool IsGrey(const uint8_t* p) { return p[0] > 150 && p[1] > 150 && p[2] > 150; }
bool IsBlack(const uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }

// What is wrong with the surface (empty when the picture fills `r` and the
// rest is black).
std::string CheckSurface(SDL_Surface* s, const Rect& r)
{
    for (int y = 0; y < s->h; y++) {
        for (int x = 0; x < s->w; x++) {
            const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 3;
            const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
            if (inside ? !IsGrey(p) : !IsBlack(p))
                return "pixel " + std::to_string(x) + "," + std::to_string(y) +
                       (inside ? " is not the picture's" : " is not black");
        }
    }
    return {};
}

struct SizeCase {
    int pictureW, pictureH, surfaceW, surfaceH;
};

std::vector<SizeCase> SizesAroundBlocks()
{
    std::vector<SizeCase> cases;
    // The picture at its own size in surfaces up to 20 pixels wider.
    for (int w = 100; w <= 120; w++)
        cases.push_back({100, 64, w, 64});
    // Pictures that fill surfaces of widths around multiples of 16.
    for (int w : {94, 95, 96, 97, 98, 110, 111, 112, 113, 126, 127, 128, 129, 852})
        cases.push_back({w & ~1, 48, w, 48});
    // Taller than wide: bars at the sides, odd heights.
    cases.push_back({36, 99, 50, 99});
    cases.push_back({100, 64, 100, 65});
    // Rows with room for the scaler's whole blocks, where it writes straight
    // into the image: just enough room at odd offsets, a picture as wide as
    // whole blocks filling the image to its very end, and a downscale.
    for (int w : {158, 160, 161, 163})
        cases.push_back({100, 64, w, 64});
    cases.push_back({96, 48, 96, 48});
    cases.push_back({320, 180, 160, 90});
    return cases;
}

class SurfaceEdges : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SurfaceEdges, PictureReachesItsLastColumnAndNothingIsWrittenPastAnImage)
{
    const SizeCase c = GetParam();
    auto surface = OffscreenSurface::Create(c.surfaceW, c.surfaceH, &test::GuardedAlloc);
    ASSERT_TRUE(surface);
    FramePtr picture = GreyPicture(c.pictureW, c.pictureH);
    const Rect r = ComputeLetterbox(DisplayAspect({1, 1}, c.pictureW, c.pictureH, false),
                                    c.surfaceW, c.surfaceH);
    // Twice: the second image comes from the pool and held the first.
    for (int round = 0; round < 2; round++) {
        SurfaceImage image = surface->Prepare(picture.get(), r);
        ASSERT_TRUE(image);
        surface->Show(std::move(image));
        surface->Lock();
        const std::string fault = CheckSurface(surface->Sdl(), r);
        surface->Unlock();
        EXPECT_EQ(fault, "") << c.pictureW << "x" << c.pictureH << " in " << c.surfaceW << "x"
                             << c.surfaceH << " at " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
}

INSTANTIATE_TEST_SUITE_P(AroundMultiplesOf16, SurfaceEdges, ::testing::ValuesIn(SizesAroundBlocks()));

TEST(SnapshotEdges, LastColumnsOfWidthsThatAreNotMultiplesOf16HoldThePicture)
{
    for (const auto& [w, h] : {std::pair{852, 480}, {100, 64}, {108, 60}, {116, 32}}) {
        FramePtr picture = GreyPicture(w, h);
        BgrImage image;
        ASSERT_TRUE(MakeBgrImage(picture.get(), float(w) / h, w, h, AV_PIX_FMT_YUV420P, image));
        ASSERT_EQ(image.width, w);
        for (int y : {0, h / 2, h - 1})
            for (int x = w - 4; x < w; x++)
                EXPECT_TRUE(IsGrey(&image.pixels[(size_t(y) * w + x) * 3]))
                    << w << "x" << h << ": column " << x << " row " << y;
    }
}

TEST(SnapshotEdges, ScalerWritesOnlyTheRowsItIsGiven)
{
    // A destination exactly as large as the picture, guarded.
    for (int w : {100, 101, 103, 852}) {
        const int h = 17;
        AVBufferRef* dst = test::GuardedAlloc(size_t(w) * 3 * h);
        ASSERT_TRUE(dst);
        BgrScaler scaler(&test::GuardedAlloc);
        FramePtr picture = GreyPicture(w & ~1, h + 1);
        EXPECT_TRUE(scaler.Scale(picture.get(), w, h, {dst->data, w * 3, 0}));
        EXPECT_TRUE(IsGrey(dst->data + dst->size - 3)) << w;
        av_buffer_unref(&dst);
    }
}

} // namespace
} // namespace mvx::player
