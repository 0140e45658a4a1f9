/*
 * Checks NormaliseTypedValue, which rewrites a value typed for an engine option in place and
 * returns 0, or a refusal code naming the kind of value the option needs.
 */
#include "frame/TypedOptionValue.h"

#include <gtest/gtest.h>

using namespace mvx;

// The rate takes a decimal comma, loses spaces and a trailing dot, and auto becomes Auto;
// fractions, zero, negatives and exponents are refused. Sizes accept spaces and X around the
// separator; b, ab and ar need a positive whole number; other options keep the text as typed.
TEST(TypedOptionValue, ReadAsTheEngineWillOrRefused)
{
    const struct {
        const char* option;
        const char* typed;
        const char* taken;  // null: refused
        unsigned refusal;
    } cases[] = {
        {"r", "12,5", "12.5", 0},
        {"r", " 25 ", "25", 0},
        {"r", "23.976", "23.976", 0},
        {"r", ",5", "0.5", 0},
        {"r", "30.", "30", 0},
        {"r", "auto", "Auto", 0},
        {"r", "abc", nullptr, kTextNeedsNumber},
        {"r", "12,5,1", nullptr, kTextNeedsNumber},
        {"r", "30000/1001", nullptr, kTextNeedsNumber},
        {"r", "0", nullptr, kTextNeedsNumber},
        {"r", "-25", nullptr, kTextNeedsNumber},
        {"r", "1e3", nullptr, kTextNeedsNumber},
        {"s", "640 x 360", "640x360", 0},
        {"s", "640X360", "640x360", 0},
        {"s", " 320x240 ", "320x240", 0},
        {"s", "qcif", "qcif", 0},
        {"s", "4cif", "4cif", 0},
        {"s", "Auto", "Auto", 0},
        {"s", "640 by 360", nullptr, kTextNeedsSize},
        {"s", "640x", nullptr, kTextNeedsSize},
        {"s", "0x360", nullptr, kTextNeedsSize},
        {"s", "640-360", nullptr, kTextNeedsSize},
        {"b", "2000", "2000", 0},
        {"b", " 768 ", "768", 0},
        {"b", "15.5", nullptr, kTextNeedsWholeNumber},
        {"b", "0", nullptr, kTextNeedsWholeNumber},
        {"b", "fast", nullptr, kTextNeedsWholeNumber},
        {"ab", "128", "128", 0},
        {"ar", "22050", "22050", 0},
        {"ar", "22,05", nullptr, kTextNeedsWholeNumber},
        {"title", "  Holiday, 2026 ", "  Holiday, 2026 ", 0},  // free text is the user's
        {"target", "dvd", "dvd", 0},
    };
    for (const auto& c : cases) {
        wxString value = wxString::FromUTF8(c.typed);
        const unsigned refusal = NormaliseTypedValue(wxString::FromUTF8(c.option), value);
        EXPECT_EQ(refusal, c.refusal) << c.option << " " << c.typed;
        // A refused value stays as typed, so a null taken compares against the typed text.
        EXPECT_EQ(value, wxString::FromUTF8(c.taken ? c.taken : c.typed)) << c.option << " " << c.typed;
    }
}
