// The letterbox in the off-screen surface's own pixels, and the surface's
// memory layout.
#include "player/Letterbox.h"
#include "player/OffscreenSurface.h"
#include "player/Picture.h"
#include "player/tests/SolidPicture.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <limits>

extern "C" {
#include <libavutil/frame.h>
}

namespace mvx::player {
namespace {

using test::SolidPicture;

// Prepares the picture's image and shows it, as the player does; false
// when nothing could be prepared.
bool Draw(OffscreenSurface& surface, const AVFrame* picture, const Rect& rect)
{
    SurfaceImage image = surface.Prepare(picture, rect);
    if (!image)
        return false;
    surface.Show(std::move(image));
    return true;
}

const uint8_t* Pixel(SDL_Surface* s, int x, int y)
{
    return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 3;
}

bool IsBlack(const uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }
bool IsWhite(const uint8_t* p) { return p[0] > 240 && p[1] > 240 && p[2] > 240; }

struct LetterboxCase {
    int streamW, streamH;
    AVRational sar;
    int surfaceW, surfaceH;
    Rect expected;
};

class LetterboxTable : public ::testing::TestWithParam<LetterboxCase> {};

TEST_P(LetterboxTable, PictureLandsInTheComputedRectangleAndTheRestStaysBlack)
{
    const LetterboxCase& c = GetParam();
    const float aspect = DisplayAspect(c.sar, c.streamW, c.streamH, false);
    const Rect r = ComputeLetterbox(aspect, c.surfaceW, c.surfaceH);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.w, c.expected.w);
    EXPECT_EQ(r.h, c.expected.h);

    auto surface = OffscreenSurface::Create(c.surfaceW, c.surfaceH);
    ASSERT_TRUE(surface);
    FramePtr white = SolidPicture(c.streamW, c.streamH, 235, 128, 128);
    ASSERT_TRUE(Draw(*surface, white.get(), r));
    SDL_Surface* s = surface->Sdl();
    for (int y = 0; y < c.surfaceH; y++) {
        for (int x = 0; x < c.surfaceW; x++) {
            const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
            const uint8_t* p = Pixel(s, x, y);
            ASSERT_TRUE(inside ? IsWhite(p) : IsBlack(p))
                << "pixel " << x << "," << y << " inside=" << inside;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LetterboxTable,
    ::testing::Values(
        // 16:15 pixels fill a 4:3 surface exactly.
        LetterboxCase{720, 576, {16, 15}, 400, 300, {0, 0, 400, 300}},
        // No sample aspect: square pixels, bars left and right (266 & ~2).
        LetterboxCase{640, 480, {0, 1}, 400, 200, {68, 0, 264, 200}},
        // Wider than the surface: bars top and bottom (166 & ~2).
        LetterboxCase{1920, 800, {1, 1}, 400, 300, {0, 68, 400, 164}}));

// Aspects no picture has (from damaged or hostile headers) still give a
// rectangle inside the surface, computed without overflow.
TEST(ComputeLetterbox, ExtremeAspectsStayInsideTheSurface)
{
    struct Case {
        float aspect;
        Rect expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case& c : {Case{2147483647.0f, {0, 150, 400, 0}},
                          Case{43689.0f, {0, 150, 400, 0}},
                          Case{3.0e38f, {0, 150, 400, 0}},
                          Case{1.0e-9f, {200, 0, 0, 300}},
                          Case{1.0e-38f, {200, 0, 0, 300}},
                          Case{inf, {}},
                          Case{std::nanf(""), {}},
                          Case{-1.0f, {}}}) {
        const Rect r = ComputeLetterbox(c.aspect, 400, 300);
        EXPECT_EQ(r.x, c.expected.x) << c.aspect;
        EXPECT_EQ(r.y, c.expected.y) << c.aspect;
        EXPECT_EQ(r.w, c.expected.w) << c.aspect;
        EXPECT_EQ(r.h, c.expected.h) << c.aspect;
    }
    // Around the surface's width the cleared bit still counts: 402 & ~2 fits.
    const Rect fits = ComputeLetterbox(402.5f / 300, 401, 300);
    EXPECT_EQ(fits.w, 400);
    EXPECT_EQ(fits.h, 300);
    const Rect wider = ComputeLetterbox(420.0f / 300, 401, 300);
    EXPECT_EQ(wider.w, 401);
    EXPECT_EQ(wider.h, 284);  // 286 & ~2
}

// A pixel shape that stretches the picture more than any recording's is a
// damaged header: the picture shows with square pixels.
TEST(DisplayAspect, PixelShapesBeyondAnyRecordingsAreSquare)
{
    struct Case {
        AVRational sar;
        bool dvd;
        float expected;
    };
    for (const Case& c : {Case{{32767, 1}, false, 4.0f / 3},
                          Case{{2147483647, 1}, false, 4.0f / 3},
                          Case{{1, 2147483647}, false, 4.0f / 3},
                          Case{{9, 1}, false, 4.0f / 3},
                          Case{{8, 1}, false, 32.0f / 3},  // still a shape: 8 times as wide
                          Case{{1, 8}, false, 1.0f / 6},
                          Case{{-4, 3}, false, 4.0f / 3},
                          Case{{2147483647, 1}, true, 4.0f / 3},
                          Case{{16, 9}, true, 16.0f / 9}})
        EXPECT_FLOAT_EQ(DisplayAspect(c.sar, 640, 480, c.dvd), c.expected)
            << c.sar.num << ":" << c.sar.den << (c.dvd ? " (DVD)" : "");
    EXPECT_FLOAT_EQ(DisplayAspect({32767, 1}, 4096, 16, false), 256.0f);  // a wide picture
}

// Turned a quarter, the shape is the upright one, exactly enough that an
// upright picture fills a surface of its upright size.
TEST(DisplayAspect, TurnedAQuarterTheShapeIsUpright)
{
    EXPECT_EQ(DisplayAspect({0, 1}, 320, 240, false, 90), 0.75f);
    EXPECT_EQ(DisplayAspect({1, 1}, 1920, 1080, false, 270), 0.5625f);
    EXPECT_FLOAT_EQ(DisplayAspect({4, 3}, 1440, 1080, false, 90), 9.0f / 16);
    EXPECT_FLOAT_EQ(DisplayAspect({4, 3}, 1440, 1080, false, 180), 16.0f / 9);
    EXPECT_FLOAT_EQ(DisplayAspect({32767, 1}, 320, 240, false, 90), 0.75f);
    const Rect r = ComputeLetterbox(DisplayAspect({0, 1}, 1920, 1080, false, 90), 1080, 1920);
    EXPECT_EQ(r.w, 1080);
    EXPECT_EQ(r.h, 1920);
}

TEST(DisplayAspect, DvdSwitchTakesTheFieldAsTheDisplayAspect)
{
    EXPECT_FLOAT_EQ(DisplayAspect({16, 9}, 720, 576, true), 16.0f / 9.0f);
    EXPECT_FLOAT_EQ(DisplayAspect({16, 9}, 720, 576, false), 16.0f / 9.0f * 720 / 576);
    EXPECT_FLOAT_EQ(DisplayAspect({0, 1}, 720, 576, true), 720.0f / 576.0f);
}

TEST(OffscreenSurface, IsBlackBgrWithRowsPaddedToFourBytes)
{
    auto surface = OffscreenSurface::Create(101, 7);
    ASSERT_TRUE(surface);
    SDL_Surface* s = surface->Sdl();
    EXPECT_EQ(s->format->BitsPerPixel, 24);
    EXPECT_EQ(s->format->Rmask, 0xFF0000u);
    EXPECT_EQ(s->format->Gmask, 0x00FF00u);
    EXPECT_EQ(s->format->Bmask, 0x0000FFu);
    EXPECT_EQ(s->pitch, 304);  // 101 * 3 = 303, rounded up to 4
    for (int y = 0; y < 7; y++)
        for (int x = 0; x < 101; x++)
            ASSERT_TRUE(IsBlack(Pixel(s, x, y)));

    // Pure red lands as the bytes blue, green, red.
    FramePtr red = SolidPicture(16, 16, 81, 90, 240);
    ASSERT_TRUE(Draw(*surface, red.get(), Rect{0, 0, 100, 6}));
    const uint8_t* p = Pixel(s, 50, 3);
    EXPECT_LT(p[0], 16);
    EXPECT_LT(p[1], 16);
    EXPECT_GT(p[2], 235);
}

TEST(OffscreenSurface, ANarrowPictureAfterWideOnesLeavesNoTraceOfThem)
{
    // Images are reused; one that held a whole-surface picture must come
    // back with its bars black.
    auto surface = OffscreenSurface::Create(40, 30);
    ASSERT_TRUE(surface);
    FramePtr white = SolidPicture(16, 16, 235, 128, 128);
    for (int i = 0; i < 3; i++)
        ASSERT_TRUE(Draw(*surface, white.get(), Rect{0, 0, 40, 30}));
    // 20 pixels wide: the scaler writes whole blocks, past the right edge.
    // The second rectangle ends in the image's very last pixel, so those
    // blocks must still land in its memory (AddressSanitizer watches that).
    for (const Rect narrow : {Rect{10, 0, 20, 30}, Rect{20, 10, 20, 20}}) {
        ASSERT_TRUE(Draw(*surface, white.get(), narrow));
        SDL_Surface* s = surface->Sdl();
        for (int y = 0; y < 30; y++) {
            for (int x = 0; x < 40; x++) {
                const bool inside = x >= narrow.x && x < narrow.x + narrow.w &&
                                    y >= narrow.y && y < narrow.y + narrow.h;
                ASSERT_TRUE(inside ? IsWhite(Pixel(s, x, y)) : IsBlack(Pixel(s, x, y)))
                    << "pixel " << x << "," << y;
            }
        }
    }
}

TEST(OffscreenSurface, RefusesRectanglesOutsideIt)
{
    auto surface = OffscreenSurface::Create(40, 30);
    FramePtr pic = SolidPicture(16, 16, 235, 128, 128);
    EXPECT_FALSE(Draw(*surface, pic.get(), Rect{30, 0, 20, 10}));
    EXPECT_FALSE(Draw(*surface, pic.get(), Rect{0, 0, 0, 10}));
    EXPECT_FALSE(OffscreenSurface::Create(0, 10));
}

} // namespace
} // namespace mvx::player
