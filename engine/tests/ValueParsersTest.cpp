/*
 * Checks the engine's text-to-value parsers against forms they must accept and forms they must
 * refuse: picture sizes, bit rates, channel counts, frame rates, aspects, colours and times. Each
 * parser returns whether the text was accepted and writes the value into its out-parameter. The
 * size table takes both the "WxH" form, with or without a bracketed name after it, and bare names,
 * and it allows blanks around the text.
 */
#include "engine/ValueParsers.h"

#include <gtest/gtest.h>

namespace VP = mvx::engine::ValueParsers;

TEST(ValueParsers, SizesTakeTheFormsOfTheLists)
{
    struct { const char* text; int w, h; } ok[] = {
        {"320x240", 320, 240}, {"176x144 (qcif)", 176, 144}, {"128x96 (sqcif)", 128, 96},
        {"qcif", 176, 144}, {"ntsc", 720, 480}, {"pal", 720, 576}, {"vga", 640, 480},
        {" 480x272 ", 480, 272},
    };
    for (const auto& c : ok) {
        int w = 0, h = 0;
        EXPECT_TRUE(VP::Size(c.text, w, h)) << c.text;
        EXPECT_EQ(w, c.w) << c.text;
        EXPECT_EQ(h, c.h) << c.text;
    }
    // Refused sizes: empty text, no digits, a zero or negative dimension, a missing height, and
    // one too large to accept.
    for (const char* bad : {"", "abc", "0x240", "320x", "-5x10", "99999x99999"}) {
        int w = 0, h = 0;
        EXPECT_FALSE(VP::Size(bad, w, h)) << bad;
    }
}

TEST(ValueParsers, BitRatesArePlainKilobits)
{
    int64_t b = 0;
    EXPECT_TRUE(VP::BitRate("768", b));
    // A plain number counts as kilobits: 768 × 1000 = 768000, and 12.2 gives 12200. An "M" suffix
    // scales by 1,000,000 and a "k" suffix by 1000.
    EXPECT_EQ(b, 768000);
    EXPECT_TRUE(VP::BitRate("12.2", b));
    EXPECT_EQ(b, 12200);
    EXPECT_TRUE(VP::BitRate("1.5M", b));
    EXPECT_EQ(b, 1500000);
    EXPECT_TRUE(VP::BitRate("64k", b));
    EXPECT_EQ(b, 64000);
    // BitRate refuses "auto". IsAuto recognises it regardless of case or a trailing blank.
    EXPECT_FALSE(VP::BitRate("auto", b));
    EXPECT_FALSE(VP::BitRate("-3", b));
    EXPECT_FALSE(VP::BitRate("fast", b));
    EXPECT_TRUE(VP::IsAuto("Auto"));
    EXPECT_TRUE(VP::IsAuto("auto "));
}

TEST(ValueParsers, ChannelsRatesAspectsColoursTimes)
{
    int ch = 0;
    EXPECT_TRUE(VP::Channels("2 (stereo)", ch));
    EXPECT_EQ(ch, 2);
    EXPECT_TRUE(VP::Channels("1 (Mono)", ch));
    EXPECT_EQ(ch, 1);
    EXPECT_FALSE(VP::Channels("stereo", ch));
    EXPECT_FALSE(VP::Channels("9", ch));

    AVRational r{};
    // The rounded NTSC rate maps to the exact rational 30000/1001, and 23.98 maps to 24000/1001.
    EXPECT_TRUE(VP::FrameRate("29.97", r));
    EXPECT_EQ(r.num, 30000);
    EXPECT_EQ(r.den, 1001);
    EXPECT_TRUE(VP::FrameRate("25.00", r));
    EXPECT_EQ(av_q2d(r), 25.0);
    EXPECT_TRUE(VP::FrameRate("23.98", r));
    EXPECT_EQ(r.num, 24000);
    EXPECT_FALSE(VP::FrameRate("0", r));
    EXPECT_FALSE(VP::FrameRate("fast", r));

    AVRational a{};
    EXPECT_TRUE(VP::Aspect("16:9", a));
    EXPECT_NEAR(av_q2d(a), 16.0 / 9, 1e-6);
    // A decimal aspect is accepted and approximated, so it is checked only to within 1e-3.
    EXPECT_TRUE(VP::Aspect("1.3333", a));
    EXPECT_NEAR(av_q2d(a), 4.0 / 3, 1e-3);
    EXPECT_FALSE(VP::Aspect("wide", a));

    std::string colour;
    // Six hex digits come back with a "0x" prefix, and five digits are refused.
    EXPECT_TRUE(VP::Colour("ff0000", colour));
    EXPECT_EQ(colour, "0xff0000");
    EXPECT_FALSE(VP::Colour("red", colour));
    EXPECT_FALSE(VP::Colour("12345", colour));

    double s = 0;
    EXPECT_TRUE(VP::Seconds("90.50", s));
    EXPECT_DOUBLE_EQ(s, 90.5);
    // Plain seconds and the h:m:s form agree: 1 minute plus 30.5 s gives 90.5.
    EXPECT_TRUE(VP::Seconds("00:01:30.5", s));
    EXPECT_DOUBLE_EQ(s, 90.5);
    EXPECT_FALSE(VP::Seconds("soon", s));
}
