#include "ui/NineSlice.h"
#include "ui/tests/SkinFixture.h"

#include <gtest/gtest.h>

using namespace mvx::test;

namespace {

wxImage Paint(void (*painter)(wxDC&, const wxBitmap&, const wxSize&, int), const wxImage& picture,
              const wxSize& area, int corner)
{
    const wxBitmap bitmap(picture);
    return Render(area, [&](wxDC& dc) { painter(dc, bitmap, area, corner); });
}

struct Probe {
    int x, y;        // in the painted area
    int sx, sy;      // expected source pixel of the picture
};

void ExpectProbes(const wxImage& out, std::initializer_list<Probe> probes)
{
    for (const Probe& p : probes)
        EXPECT_EQ(SourceAt(out, p.x, p.y), wxPoint(p.sx, p.sy)) << "at (" << p.x << ", " << p.y << ")";
}

} // namespace

TEST(NineSliceTest, StandardFormCornersEdgesAndInterior)
{
    // 20 x 20 picture, corner 4, on 100 x 20: edge pieces 12 wide at
    // x = 4, 16, ..., 76, a last piece 8 wide at 88, corners at 0 and 96.
    const wxImage out = Paint(mvx::PaintNineSlice, CoordinatePicture(20, 20), wxSize(100, 20), 4);
    ExpectProbes(out, {
        {0, 0, 0, 0}, {3, 3, 3, 3}, {96, 0, 16, 0}, {99, 19, 19, 19}, {0, 19, 0, 19},
        {4, 0, 4, 0}, {15, 0, 15, 0}, {16, 0, 4, 0}, {76, 2, 4, 2}, {87, 2, 15, 2},
        {88, 1, 4, 1}, {95, 1, 11, 1}, {88, 17, 4, 17},      // top and bottom edges
        {0, 4, 0, 4}, {99, 15, 19, 15},                       // left and right edges
        {20, 4, 8, 4}, {20, 15, 8, 15}, {90, 10, 6, 10},      // interior, 12 high
    });
}

TEST(NineSliceTest, ZeroCornerTilesFromTheTopLeft)
{
    // 30 x 10 on 100 x 25: columns at 0, 30, 60 and a 10-wide cut at 90;
    // rows at 0, 10 and a 5-high cut at 20.
    const wxImage out = Paint(mvx::PaintNineSlice, CoordinatePicture(30, 10), wxSize(100, 25), 0);
    ExpectProbes(out, {
        {0, 0, 0, 0}, {29, 9, 29, 9}, {30, 0, 0, 0}, {60, 10, 0, 0}, {90, 0, 0, 0},
        {99, 0, 9, 0}, {60, 20, 0, 0}, {99, 24, 9, 4}, {45, 15, 15, 5},
    });
}

TEST(NineSliceTest, LastRowIsNeverTallerThanTheCentre)
{
    // 20 x 20, corner 4, on 40 x 36: the rows below the interior must come
    // from the picture's centre, not from its bottom edge.
    const wxImage out = Paint(mvx::PaintNineSlice, CoordinatePicture(20, 20), wxSize(40, 36), 4);
    for (int y = 4; y < 32; ++y) {
        const wxPoint src = SourceAt(out, 10, y);
        EXPECT_GE(src.y, 4) << "row " << y;
        EXPECT_LT(src.y, 16) << "row " << y;
    }
    EXPECT_EQ(SourceAt(out, 10, 32).y, 16);
}

TEST(NineSliceTest, TinyPicturesAndTinyAreasNeitherHangNorSpill)
{
    // Pictures without a centre (8 px with corner 4, 10 px in the strip
    // form) used to loop forever; areas smaller than the corners give
    // negative piece sizes. Each case must return and paint inside the area.
    using Painter = void (*)(wxDC&, const wxBitmap&, const wxSize&, int);
    struct Case { Painter painter; int pw, ph, aw, ah, corner; };
    const Case cases[] = {
        {mvx::PaintNineSlice, 8, 8, 100, 30, 4},
        {mvx::PaintNineSlice, 5, 5, 50, 50, 4},
        {mvx::PaintNineSlice, 20, 20, 6, 5, 4},
        {mvx::PaintNineSlice, 20, 20, 1, 1, 4},
        {mvx::PaintNineSliceStrip, 10, 10, 100, 30, 4},
        {mvx::PaintNineSliceStrip, 20, 20, 5, 3, 4},
        {mvx::PaintNineSliceStrip, 8, 8, 60, 60, 4},
        {mvx::PaintNineSliceFramed, 14, 14, 80, 80, 7},
        {mvx::PaintNineSliceFramed, 20, 20, 3, 3, 7},
    };
    for (const Case& c : cases) {
        const wxImage out = Paint(c.painter, CoordinatePicture(c.pw, c.ph), wxSize(c.aw, c.ah), c.corner);
        EXPECT_EQ(out.GetSize(), wxSize(c.aw, c.ah));
        EXPECT_NE(SourceAt(out, 0, 0), wxPoint(-1, -1)) << c.pw << "x" << c.ph << " on " << c.aw << "x" << c.ah;
    }
}

TEST(NineSliceTest, StripFormPrefillsThenFramesWithShorterPieces)
{
    // 20 x 20, corner 4 on 60 x 40: pieces and steps are 10 (20 - 10).
    const wxImage out = Paint(mvx::PaintNineSliceStrip, CoordinatePicture(20, 20), wxSize(60, 40), 4);
    ExpectProbes(out, {
        {0, 0, 0, 0}, {56, 36, 16, 16},                         // corners
        {4, 0, 4, 0}, {13, 0, 13, 0}, {14, 0, 4, 0}, {24, 2, 4, 2}, // top edge steps of 10
        {0, 14, 0, 4}, {59, 14, 19, 4},                         // side edges
        {30, 20, 10, 12},                                       // prefilled interior
        {30, 30, 10, 10}, {50, 10, 10, 10}, {50, 30, 10, 10},   // last row, column, block
    });
    for (int x = 0; x < 60; x += 7)
        for (int y = 0; y < 40; y += 5)
            EXPECT_NE(SourceAt(out, x, y), wxPoint(-1, -1)) << "unpainted at " << x << "," << y;
}

TEST(NineSliceTest, FramedFormDrawsCornersLast)
{
    const wxImage out = Paint(mvx::PaintNineSliceFramed, CoordinatePicture(20, 20), wxSize(50, 30), 7);
    ExpectProbes(out, {
        {0, 0, 0, 0}, {43, 0, 13, 0}, {49, 29, 19, 19}, {0, 23, 0, 13},
        {7, 0, 7, 0}, {12, 0, 12, 0}, {13, 0, 7, 0}, {13, 6, 7, 6}, {0, 7, 0, 7},
        {20, 15, 7 + (20 % 6), 7 + (15 % 6)},
    });
}
