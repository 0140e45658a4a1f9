// Contrast ratios and colours moved just far enough to be read.
#include "ui/Contrast.h"

#include <gtest/gtest.h>

#include <wx/gdicmn.h>

using namespace mvx;

TEST(Contrast, RatiosOfKnownPairs)
{
    EXPECT_NEAR(ContrastRatio(*wxBLACK, *wxWHITE), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(*wxWHITE, *wxBLACK), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(wxColour(0x35, 0x84, 0xE4), *wxWHITE), 3.77, 0.01);
    EXPECT_NEAR(ContrastRatio(wxColour(0xCD, 0xC7, 0xC2), *wxWHITE), 1.67, 0.01);
    EXPECT_NEAR(ContrastRatio(wxColour(0x77, 0x77, 0x77), wxColour(0x77, 0x77, 0x77)), 1.0, 1e-9);
}

TEST(Contrast, ColoursMoveJustFarEnough)
{
    const struct {
        wxColour colour, against;
    } cases[] = {
        {wxColour(0x35, 0x84, 0xE4), *wxWHITE},            // a light selection under white text
        {wxColour(0xCD, 0xC7, 0xC2), *wxWHITE},            // the muted one
        {wxColour(0xCD, 0xC7, 0xC2), wxColour(0x80, 0x80, 0x80)},  // lighter, but only black gets far enough
        {wxColour(0x60, 0x60, 0x60), wxColour(0x40, 0x40, 0x40)},  // a dark pair
        {wxColour(0x77, 0x77, 0x77), wxColour(0x77, 0x77, 0x77)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour.GetAsString(wxC2S_HTML_SYNTAX) + " on " + c.against.GetAsString(wxC2S_HTML_SYNTAX));
        const wxColour moved = Contrasting(c.colour, c.against);
        EXPECT_GE(ContrastRatio(moved, c.against), kReadableContrast);
        // No further than needed: a step back towards the start falls short.
        const wxColour back((moved.Red() * 15 + c.colour.Red()) / 16, (moved.Green() * 15 + c.colour.Green()) / 16,
                            (moved.Blue() * 15 + c.colour.Blue()) / 16);
        if (back != moved) {
            EXPECT_LT(ContrastRatio(back, c.against), kReadableContrast + 0.3);
        }
    }
    // A readable pair stays as it is.
    EXPECT_EQ(Contrasting(wxColour(0x2E, 0x34, 0x36), *wxWHITE), wxColour(0x2E, 0x34, 0x36));

    // A highlight keeps its text colour and gives way itself.
    wxColour back(0x35, 0x84, 0xE4), text(*wxWHITE);
    MakeReadable(back, text);
    EXPECT_EQ(text, *wxWHITE);
    EXPECT_GE(ContrastRatio(back, text), kReadableContrast);
    EXPECT_GT(back.Blue(), back.Red()) << "still blue";
}
