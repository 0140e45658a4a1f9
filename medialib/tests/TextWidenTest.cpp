#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "medialib/TextWiden.h"

namespace {

std::vector<uint16_t> Widen(const std::string& s, int units, int len = -2)
{
    std::vector<uint16_t> buf(units + 4, 0xAAAA);  // guard units behind the capacity
    const int n = mvx::MultiByteToWideChar(0, 0, s.c_str(), len == -2 ? int(s.size()) + 1 : len,
                                           buf.data(), units);
    for (int i = units; i < units + 4; ++i)
        EXPECT_EQ(buf[i], 0xAAAA) << "wrote past the buffer";
    buf.resize(n);
    return buf;
}

} // namespace

TEST(TextWiden, ConvertsUtf8WithItsTerminator)
{
    const struct { std::string in; std::vector<uint16_t> out; } cases[] = {
        {"", {0}},
        {"Ab", {'A', 'b', 0}},
        {"\xC3\xA9\xE2\x82\xAC", {0x00E9, 0x20AC, 0}},
        {"\xF0\x9F\x8E\xB5", {0xD83C, 0xDFB5, 0}},      // outside the basic plane: a pair
        {"a\xFF" "b", {'a', 0xFFFD, 'b', 0}},             // malformed byte
        {"\xE2\x82", {0xFFFD, 0}},                        // cut sequence
    };
    for (const auto& c : cases)
        EXPECT_EQ(Widen(c.in, 256), c.out) << c.in;
    // Without the terminator in the length, none is written.
    EXPECT_EQ(Widen("Ab", 256, 2), (std::vector<uint16_t>{'A', 'b'}));
}

TEST(TextWiden, LongTextIsCutInsideTheBufferAndStillTerminated)
{
    const std::vector<uint16_t> cut = Widen(std::string(400, 'x'), 256);
    ASSERT_EQ(cut.size(), 256u);
    EXPECT_EQ(cut[254], 'x');
    EXPECT_EQ(cut[255], 0);

    // A pair that would straddle the end is left out whole.
    std::string s(254, 'y');
    s += "\xF0\x9F\x8E\xB5";
    const std::vector<uint16_t> pair = Widen(s, 256);
    ASSERT_EQ(pair.size(), 255u);
    EXPECT_EQ(pair[253], 'y');
    EXPECT_EQ(pair[254], 0);

    EXPECT_EQ(mvx::MultiByteToWideChar(1, 0, "x", 2, nullptr, 0), 0);
}
