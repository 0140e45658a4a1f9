/*
 * Tests the image helpers on tiny pictures whose expected bytes the test computes itself.
 * OverlayImage blends a foreground into a background through a mask at an offset. The background
 * makers fill a size with one colour or with row stripes, and ChangeImageColour remaps each
 * channel around a source colour. Each helper returns a new image through a pointer-like result,
 * which the tests read back by byte or by pixel.
 */
#include "ui/ImageFunctions.h"

#include <gtest/gtest.h>

namespace {

// A 4 x 3 picture whose bytes all differ, so a misplaced pixel shows.
wxImage Ramp(int seed)
{
    wxImage image(4, 3, false);
    unsigned char* data = image.GetData();
    // Byte i is (seed + 7i) mod 256. The 36 steps span at most 245, so no two bytes repeat within
    // one image.
    for (int i = 0; i < 4 * 3 * 3; ++i)
        data[i] = static_cast<unsigned char>((seed + i * 7) % 256);
    return image;
}

int Byte(const wxImage& image, int x, int y, int channel)
{
    // The data is packed RGB, row by row, at three bytes per pixel.
    return image.GetData()[(y * image.GetWidth() + x) * 3 + channel];
}

} // namespace

TEST(ImageFunctionsTest, OverlayBlendsByTheMaskOverTheCoveredAreaOnly)
{
    const wxImage back = Ramp(3), fore = Ramp(101);
    wxImage mask(4, 3, false);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            mask.SetRGB(x, y, static_cast<unsigned char>(x * 85), 0, 255);  // weights 0, 85, 170, 255
    // At offset (1,1) only a 3 x 2 part of the foreground lands inside the background, and the
    // output keeps the background's size. The blend weight is the mask's red byte. For example, at
    // x 2, y 1 the weight is 85, giving (85 * fore + 170 * back) / 255.
    const auto out = OverlayImage(back, fore, mask, 1, 1);
    ASSERT_EQ(out->GetSize(), back.GetSize());
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            for (int c = 0; c < 3; ++c) {
                int expected = Byte(back, x, y, c);
                if (x >= 1 && y >= 1) {
                    const int m = (x - 1) * 85;
                    expected = (m * Byte(fore, x - 1, y - 1, c) + (255 - m) * Byte(back, x, y, c)) / 255;
                }
                EXPECT_EQ(Byte(*out, x, y, c), expected) << x << "," << y << " channel " << c;
            }
        }
    }
}

TEST(ImageFunctionsTest, BackgroundsAreFlatOrStripedByRow)
{
    const auto flat = CreateBackground(3, 2, wxColour(10, 20, 30));
    ASSERT_EQ(flat->GetSize(), wxSize(3, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(wxColour(flat->GetRed(x, y), flat->GetGreen(x, y), flat->GetBlue(x, y)), wxColour(10, 20, 30));

    const int stripes[4] = {231, 239, 255, 239};
    // Offset shifts the stripe phase: with offset 6, row 0 takes stripes[2], which is 255.
    for (int offset : {0, 1, 6}) {
        const auto aqua = CreateAquaBackground(2, 6, offset);
        const auto sys = CreateSysBackground(2, 6, offset, *wxRED);
        for (int y = 0; y < 6; ++y) {
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(Byte(*aqua, 1, y, c), stripes[(offset + y) % 4]) << "offset " << offset << " row " << y;
                EXPECT_EQ(Byte(*sys, 0, y, c), Byte(*aqua, 0, y, c));
            }
        }
    }
}

TEST(ImageFunctionsTest, ChangeColourStretchesEachChannelAroundTheSourceColour)
{
    wxImage image(6, 1, false);
    const unsigned char row[6][3] = {{100, 0, 255}, {0, 50, 200}, {50, 0, 254}, {100, 1, 0}, {255, 128, 100}, {200, 255, 255}};
    for (int x = 0; x < 6; ++x)
        image.SetRGB(x, 0, row[x][0], row[x][1], row[x][2]);
    const wxColour from(100, 0, 255), to(40, 90, 200);
    auto reference = [](int b, int c, int t) {
        if (b <= c)
            return c == 0 ? 0 : b * t / c;
        // Above the source value, the range c to 255 is stretched onto t to 255.
        return t + (255 - t) * (b - c) / (255 - c);
    };
    // Worked by hand: red below the source, green above a zero source, blue below.
    const auto once = ChangeImageColour(image, from, to);
    // Pixel 1 is (0,50,200). Red 0 stays 0. Green 50, above a zero source, gives 90 + 165 * 50 /
    // 255 = 122. Blue gives 200 * 200 / 255 = 156.
    EXPECT_EQ(wxColour(once->GetRed(1, 0), once->GetGreen(1, 0), once->GetBlue(1, 0)), wxColour(0, 122, 156));
    // The form given only the target must match the result for source (100,0,255), which is this
    // image's first pixel.
    for (const auto& out : {ChangeImageColour(image, from, to), ChangeImageColour(image, to)}) {
        // The source colour becomes the target, except in a channel where the source is 0.
        EXPECT_EQ(wxColour(out->GetRed(0, 0), out->GetGreen(0, 0), out->GetBlue(0, 0)), wxColour(40, 0, 200));
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(out->GetRed(x, 0), reference(row[x][0], 100, 40)) << x;
            EXPECT_EQ(out->GetGreen(x, 0), reference(row[x][1], 0, 90)) << x;
            EXPECT_EQ(out->GetBlue(x, 0), reference(row[x][2], 255, 200)) << x;
        }
    }
    EXPECT_EQ(image.GetRed(1, 0), 0) << "the argument is left alone";
}
