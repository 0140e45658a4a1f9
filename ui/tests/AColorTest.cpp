/*
 * Checks AColor's drawing helpers against pixels and colour values. Bevel is drawn into a white
 * memory bitmap and sampled around its edges, and the three channel selectors are run on a
 * one-pixel DC and read back from its pen and brush. GetColorGradient is fed values and flags from
 * a table, and each table row carries its inputs with the expected result so a failure names the
 * case.
 */
#include "ui/AColor.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>

#include <tuple>

namespace {

// Converts the whole bitmap on every call, so it must only be called after the memory DC that drew
// into the bitmap has been destroyed.
wxColour At(const wxBitmap& bitmap, int x, int y)
{
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

} // namespace

TEST(AColorTest, BevelDrawsLightTopLeftAndDarkBottomRight)
{
    wxBitmap bitmap(40, 20);
    {
        // The DC lives in its own block so the bitmap is deselected before At converts it.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        // The rect covers x 10 to 29 and y 10 to 14. The light lines lie on its top row and left
        // column. The dark ones lie one pixel outside, at x 30 and y 15, and reach the corner
        // (30,15) but not x 32.
        AColor::Bevel(dc, true, wxRect(10, 10, 20, 5));
    }
    const wxColour light = AColor::lightPen[0].GetColour(), dark = AColor::darkPen[0].GetColour();
    EXPECT_EQ(At(bitmap, 10, 10), light);
    EXPECT_EQ(At(bitmap, 29, 10), light);
    EXPECT_EQ(At(bitmap, 10, 14), light);
    EXPECT_EQ(At(bitmap, 30, 11), dark);
    EXPECT_EQ(At(bitmap, 30, 14), dark);
    EXPECT_EQ(At(bitmap, 11, 15), dark);
    EXPECT_EQ(At(bitmap, 30, 15), dark);
    EXPECT_EQ(At(bitmap, 20, 12), *wxWHITE) << "the inside stays untouched";
    EXPECT_EQ(At(bitmap, 32, 15), *wxWHITE);
}

TEST(AColorTest, ChannelColoursAndTheirVariants)
{
    wxBitmap bitmap(1, 1);
    wxMemoryDC dc(bitmap);
    // Channels 0, 17, 99 and -1 are out of range and fall back to one grey per variant. Each
    // selector must set the pen and the brush to the same colour.
    const struct { void (*select)(wxDC*, int); int channel; wxColour expected; } cases[] = {
        {AColor::MIDIChannel, 1, wxColour(255, 102, 102)},
        {AColor::MIDIChannel, 16, wxColour(255, 51, 204)},
        {AColor::MIDIChannel, 0, wxColour(153, 153, 153)},
        {AColor::MIDIChannel, 17, wxColour(153, 153, 153)},
        {AColor::LightMIDIChannel, 2, wxColour(229, 127, 127)},
        {AColor::LightMIDIChannel, 0, wxColour(204, 204, 204)},
        {AColor::LightMIDIChannel, 17, wxColour(204, 204, 204)},
        {AColor::LightMIDIChannel, 16, wxColour(254, 152, 229)},
        {AColor::DarkMIDIChannel, 2, wxColour(102, 0, 0)},
        {AColor::DarkMIDIChannel, 0, wxColour(102, 102, 102)},
        {AColor::DarkMIDIChannel, 99, wxColour(102, 102, 102)},
        {AColor::DarkMIDIChannel, -1, wxColour(102, 102, 102)},
    };
    for (const auto& c : cases) {
        c.select(&dc, c.channel);
        EXPECT_EQ(dc.GetPen().GetColour(), c.expected) << "channel " << c.channel;
        EXPECT_EQ(dc.GetBrush().GetColour(), c.expected) << "channel " << c.channel;
    }
}

TEST(AColorTest, GradientStopsGreyAndSelection)
{
    // With grey set, 0 maps to 214,214,214 and 1 maps to black. Setting selected changes the
    // colour at 0.5.
    const struct { float value; bool selected, grey; int r, g, b; } cases[] = {
        {0.5f, false, false, 229, 25, 229},
        {0.5f, true, false, 176, 19, 203},
        {0.0f, false, false, 191, 191, 191},
        {1.0f, false, false, 255, 255, 255},
        {2.0f, false, false, 255, 255, 255},   // clamped
        {-1.0f, false, false, 191, 191, 191},  // clamped
        {0.125f, false, false, 133, 172, 223}, // halfway between the first two stops
        {0.0f, false, true, 214, 214, 214},
        {1.0f, false, true, 0, 0, 0},
    };
    for (const auto& c : cases) {
        unsigned char r, g, b;
        GetColorGradient(c.value, c.selected, c.grey, &r, &g, &b);
        EXPECT_EQ(std::make_tuple(int(r), int(g), int(b)), std::make_tuple(c.r, c.g, c.b))
            << c.value << (c.selected ? " selected" : "") << (c.grey ? " grey" : "");
    }
}
