/*
 * Tests three input rules: the process count kept between 1 and 10, which output file names are
 * accepted, and whether a folder may be written to.
 */
#include "frame/InputRules.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using namespace mvx;

TEST(InputRules, ProcessCountIsClampedAndKeepsTheLastGoodValue)
{
    // Text that is not a whole number (blanks around it aside) gives the last good value, which is
    // clamped as well: 0 becomes 1 and 40 becomes 10.
    const struct {
        const char* text;
        int lastGood;
        int count;
    } cases[] = {
        {"1", 3, 1},   {"10", 3, 10}, {" 4 ", 3, 4}, {"0", 3, 1},    {"-2", 3, 1},
        {"11", 3, 10}, {"999", 3, 10}, {"", 3, 3},   {"two", 3, 3}, {"4x", 3, 3},
        {"2.5", 3, 3}, {"abc", 0, 1}, {"abc", 40, 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClampProcessCount(wxString::FromUTF8(c.text), c.lastGood), c.count) << c.text;
}

TEST(InputRules, OutputNames)
{
    // Names with a slash, two dots in a row, a double quote or a control character are refused. A
    // single leading dot and non-ASCII letters are allowed.
    const struct {
        const char* name;
        bool valid;
    } cases[] = {
        {"clip", true},         {"my clip (2)", true}, {"café-Ä", true},  {"a.b", true},
        {".hidden", true},      {"", false},           {"a/b", false},    {"/abs", false},
        {"..", false},          {"a..b", false},       {"say \"hi\"", false}, {"tab\there", false},
        {"line\nbreak", false}, {"bell\x07", false},   {"del\x7f", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidOutputName(wxString::FromUTF8(c.name)), c.valid) << c.name;
}

TEST(InputRules, WritableFolderIsWhatTheSystemAllows)
{
    mvx::test::TempDir dir;
    // A plain file beside the folder shows that a path that exists but is not a folder is refused.
    mvx::test::WriteFile(dir / "file", "x");
    const wxString here = wxString::FromUTF8(dir.Path());
    EXPECT_TRUE(IsWritableFolder(here));
    EXPECT_FALSE(IsWritableFolder(here + wxT("/missing")));
    EXPECT_FALSE(IsWritableFolder(here + wxT("/file")));
    EXPECT_FALSE(IsWritableFolder(wxEmptyString));
    // Nobody may write into a process's own /proc folder, whoever they are.
    EXPECT_FALSE(IsWritableFolder(wxT("/proc/self")));
}
