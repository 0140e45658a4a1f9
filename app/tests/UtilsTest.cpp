/*
 * Unit tests for the time formatting and parsing helpers in Utils and for the CMD5 digest, each
 * driven by a table of inputs and expected results. The time values are microseconds unless they
 * pass through ToTimeEx, which takes whole seconds.
 */
#include "app/CMD5.h"
#include "app/Utils.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(Utils, TimeFormatting)
{
    EXPECT_EQ(Utils::ToTime(5025000000LL), "01:23:45");
    EXPECT_EQ(Utils::ToTime(999999), "00:00:00");
    EXPECT_EQ(Utils::ToTimeEx(3599), "00:59:59");
    // Hours do not wrap at 24: 360000 s prints as 100 hours.
    EXPECT_EQ(Utils::ToTimeEx(360000), "100:00:00");
    EXPECT_EQ(Utils::ToTimeEx(-1), "00:00:-1");
}

TEST(Utils, ParseImageSize)
{
    const struct {
        const char* text;
        int result, width, height;
    } cases[] = {
        {"qcif", 0, 176, 144},       {"ntsc-film", 0, 352, 240}, {"320x240", 0, 320, 240},
        {"320X240", 0, 320, 240},    {"320*240", 0, 320, 240},   {"128x96 (sqcif)", 0, 128, 96},
        {"QCIF", -1, -7, -7},        {"640x", -1, -7, -7},       {"Auto", -1, -7, -7},
        {"", -1, -7, -7},            {"0x240", -1, -7, -7},      {"-320x240", -1, -7, -7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The -7 sentinel shows that a failed parse (-1) leaves both outputs untouched.
        int w = -7, h = -7;
        EXPECT_EQ(Utils::parse_image_size(&w, &h, wxString(c.text)), c.result);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
}

TEST(Utils, ParseDurations)
{
    const struct {
        const char* text;
        int64_t us;
    } cases[] = {
        {"00:01:30.5", 90500000LL}, {"-00:00:05", -5000000LL}, {"90", 90000000LL},
        {"1:30", 1000000LL},        {"24:00:00", 24000000LL},  {"12.3456789", 12345678LL},
        {"Full", 0},                {".25", 250000LL},         {"", 0},
        {"01:00:00", 3600000000LL}, {"00:00:00", 0},
        // Far too many seconds saturate rather than wrap round.
        {"99999999999999999999", (INT64_MAX / 1000000 - 1) * 1000000},
        {"-99999999999999999999", -(INT64_MAX / 1000000 - 1) * 1000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The second argument 1 asks for a duration rather than a date. Fractions beyond
        // microseconds are cut off, so 12.3456789 becomes 12345678.
        EXPECT_EQ(Utils::parse_date(wxString(c.text), 1), c.us);
    }
}

TEST(Utils, ParseDates)
{
    EXPECT_EQ(Utils::parse_date("1970-01-02T00:00:00Z", 0), 86400000000LL);
    // The compact form without separators is accepted too. Here 86400 s plus 1.5 s gives
    // 86401500000.
    EXPECT_EQ(Utils::parse_date("19700102 000001.5Z", 0), 86401500000LL);
    EXPECT_EQ(Utils::parse_date("2000-03-01T12:00:00Z", 0), 951912000000000LL);
    // A local time goes through mktime, which knows the time zone.
    setenv("TZ", "UTC", 1);
    // setenv stays in force for the rest of the test process. With UTC, a local 01:00 on the
    // second day is 86400 + 3600 = 90000 s.
    tzset();
    EXPECT_EQ(Utils::parse_date("1970-01-02 01:00:00", 0), 90000000000LL);
    // No time at all: the current time.
    const int64_t now = int64_t(time(nullptr)) * 1000000;
    const int64_t got = Utils::parse_date("garbage", 0);
    // This allows five seconds between the two clock readings.
    EXPECT_NEAR(double(got), double(now), 5e6);
}

TEST(Utils, MkTimeGmAgreesWithTheCLibrary)
{
    // Each time goes through gmtime_r and back. mktimegm must invert it exactly, including across
    // leap days.
    for (time_t t : {time_t(0), time_t(951782400), time_t(1709164800), time_t(4102444799)}) {
        struct tm tm;
        gmtime_r(&t, &tm);
        EXPECT_EQ(Utils::mktimegm(&tm), t);
    }
}

TEST(MD5, Rfc1321TestSuite)
{
    const struct {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        CMD5 md5(c.text);
        // Checking for null first keeps EXPECT_STREQ from being handed a null digest.
        ASSERT_NE(md5.getMD5Digest(), nullptr);
        EXPECT_STREQ(md5.getMD5Digest(), c.digest) << c.text;
    }
    CMD5 empty;
    // A CMD5 built without text has no digest at all, rather than the digest of an empty string.
    EXPECT_EQ(empty.getMD5Digest(), nullptr);
}
