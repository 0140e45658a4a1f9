/*
 * Checks the fixed command-line option table behind CArgOption. Rows are reached by index or by
 * name, and each row carries a name, a title string id, a comment id, flags, a default value and
 * an optional null-terminated list of choice strings. The table ends with a row whose name is
 * empty, which is how the index loop finds the end.
 */
#include "app/CArgOption.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Counts entries up to the null terminator. A null list counts as 0, so the count alone cannot
// tell "no list" from "empty list"; the maxrate checks below tell them apart.
int CountValues(const char* const* list)
{
    int n = 0;
    while (list && list[n])
        ++n;
    return n;
}

} // namespace

TEST(ArgOption, TableHas137UniqueRowsAndAnEndRow)
{
    std::set<std::string> names;
    int i = 0;
    // Stops at the empty-named end row, so i ends as the number of real rows. The set's size then
    // matching i shows that no name repeats.
    for (; !CArgOption::GetOptionName(i).empty(); ++i)
        names.insert(CArgOption::GetOptionName(i).ToStdString());
    EXPECT_EQ(i, 137);
    EXPECT_EQ(names.size(), 137u);
    EXPECT_EQ(CArgOption::GetOptionName(0), "t");
    EXPECT_EQ(CArgOption::GetOptionName(136), "pred");
    EXPECT_EQ(CArgOption::GetOptionName(137), "");
    // Indexes past either end give nullptr rather than a row.
    EXPECT_EQ(CArgOption::GetArgOption(137), nullptr);
    EXPECT_EQ(CArgOption::GetArgOption(-1), nullptr);
    EXPECT_EQ(CArgOption::GetOptionID("b"), 34);
    EXPECT_EQ(CArgOption::GetOptionID("nope"), -1);
}

TEST(ArgOption, LookupsByName)
{
    // Name lookup is case-sensitive: "SS" is not found while "ss" is.
    EXPECT_EQ(CArgOption::GetArgOption("SS"), nullptr);
    ASSERT_NE(CArgOption::GetArgOption("ss"), nullptr);
    EXPECT_EQ(CArgOption::GetArgOption("ss")->title, 301);
    EXPECT_EQ(CArgOption::GetOptionDefVal("vcodec"), "");
    EXPECT_EQ(CArgOption::GetOptionDefVal("padcolor"), "000000");
    EXPECT_EQ(CArgOption::GetOptionDefVal("unknown"), "");
    EXPECT_TRUE(CArgOption::HasFlag("genre", 0x20000000));
    EXPECT_FALSE(CArgOption::HasFlag("b", 0x1));
    // A missing row with every flag bit asked for still gives false, so HasFlag answers false for
    // an unknown name.
    EXPECT_FALSE(CArgOption::HasFlag("unknown", 0xFFFFFFFF));
    EXPECT_TRUE(CArgOption::HasFlag("standard", ARGOPT_NOT_WRITTEN));
    EXPECT_EQ(CArgOption::GetArgOption("qprd")->comment, 0);
}

TEST(ArgOption, ValueLists)
{
    const struct {
        const char* name;
        int count;
        const char* first;
        const char* last;
    } cases[] = {
        {"ab", 16, "Auto", "448"},
        {"b", 1, "Auto", "Auto"},
        {"genre", 126, "Blues", "Dance Hall"},
        {"vcodec", 18, "mpeg4", "zlib"},
        {"s", 9, "Auto", "320x240"},
        {"acodec", 11, "ac3", "pcm_u8"},
        {"ar", 5, "8000", "22050"},
        {"ac", 2, "1 (Mono)", "2 (Stereo)"},
        {"standard", 3, "Auto", "PAL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const char* const* list = CArgOption::GetListVal(c.name);
        // ASSERT ends this case before the code below indexes a list shorter than expected.
        ASSERT_EQ(CountValues(list), c.count);
        EXPECT_STREQ(list[0], c.first);
        EXPECT_STREQ(list[c.count - 1], c.last);
    }
    EXPECT_EQ(CountValues(CArgOption::GetListVal("maxrate")), 0);
    // maxrate has a list holding only its terminator, while an unknown name has no list at all.
    EXPECT_NE(CArgOption::GetListVal("maxrate"), nullptr);
    EXPECT_EQ(CArgOption::GetListVal("unknown"), nullptr);
    // A few genre numbers the tag readers rely on.
    const char* const* genre = CArgOption::GetListVal("genre");
    EXPECT_STREQ(genre[17], "Rock");
    EXPECT_STREQ(genre[79], "Hard Rock");
    EXPECT_STREQ(genre[80], "Folk");
}
