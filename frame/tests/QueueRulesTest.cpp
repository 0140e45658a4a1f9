/*
 * Checks the queue's pure rules with fixed numbers: one item's percent while it converts or
 * resumes, a whole run's percent, which dropped names pass the extension filter, which sources are
 * refused, and when a start and length count as a trim.
 */
#include "frame/FileTypeFilter.h"
#include "frame/QueueProgress.h"
#include "frame/TrimMark.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using namespace mvx;

TEST(QueueProgress, ItemPercent)
{
    // With a trim length of 0 the duration of 100 is the base, so 50 s gives 50; past the trimmed
    // length the value stays at 100.
    EXPECT_EQ(ConvertingPercent(0.005, 0, 100), 0);
    EXPECT_EQ(ConvertingPercent(50, 0, 100), 50);
    // A trimmed length of 60 s reaches 100 at 60 encoded seconds.
    EXPECT_EQ(ConvertingPercent(60, 60, 600), 100);
    EXPECT_EQ(ConvertingPercent(75, 60, 600), 100);
    // A zero duration gives 0 rather than dividing by zero.
    EXPECT_EQ(ConvertingPercent(5, 0, 0), 0);

    EXPECT_EQ(ResumingPercent(5, 0), 0);
    EXPECT_EQ(ResumingPercent(25, 100), 25);
    // A resume position past the length (150 of 100) gives 0 rather than more than 100.
    EXPECT_EQ(ResumingPercent(150, 100), 0);
}

TEST(QueueProgress, OverallPercent)
{
    // Two 100-second items, one done and one half converted.
    EXPECT_EQ(OverallPercent(150, 200), 75);
    // 5 of 0.001 would be 500000 percent; the expected 0 keeps the overall value in range.
    EXPECT_EQ(OverallPercent(5, 0.001), 0);
}

TEST(FileTypeFilter, DropExtensions)
{
    // Matching ignores case; a partial extension (x.mp), an empty one, one on a folder name, and
    // wildcard or filter-label text all fail; DVD IFO files pass, BUP files do not.
    const struct {
        const char* path;
        bool accepted;
    } cases[] = {
        {"/m/clip.mov", true},     {"/m/Clip.MOV", true},  {"/m/a.mp4", true},  {"/m/x.M4v", true},
        {"/m/x.a", false},         {"/m/noext", false},    {"/m/x.", false},    {"/m/x.mp", false},
        {"/m.avi/noext", false},   {"/m/x.wmv", true},     {"/m/x.*", false},   {"/m/x.Supported Files", false},
        {"/d/VIDEO_TS/VTS_01_0.IFO", true}, {"/d/vts_02_0.ifo", true}, {"/d/VTS_01_0.BUP", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsListedExtension(DropExtension(wxString::FromUTF8(c.path))), c.accepted) << c.path;
}

// A plain folder, the application bundle and anything inside it are refused; a folder merely named
// "my.apps" is not.
TEST(FileTypeFilter, RefusedSources)
{
    mvx::test::TempDir dir;
    const wxString root = wxString::FromUTF8(dir.Path());
    EXPECT_TRUE(IsRefusedSource(root));
    EXPECT_TRUE(IsRefusedSource(wxT("/Apps/Movadrix.app/Contents/Resources/x.avi")));
    EXPECT_TRUE(IsRefusedSource(wxT("/Apps/Movadrix.app")));
    EXPECT_FALSE(IsRefusedSource(wxT("/home/u/my.apps/x.avi")));
    EXPECT_FALSE(IsRefusedSource(wxT("/home/u/x.avi")));
}

// Trimmed means a start past zero or a length shorter than the duration; "Full", empty text, "0"
// and a length equal to or beyond the duration all leave the item untrimmed.
TEST(TrimMark, StartOrShorterLength)
{
    const struct {
        const char* ss;
        const char* t;
        int duration;
        bool trimmed;
    } cases[] = {
        {"00:00:00", "Full", 120, false}, {"00:00:00", "60", 120, true},
        {"00:00:00", "00:01:00", 120, true}, {"00:00:00", "120", 120, false},
        {"00:00:05", "Full", 120, true},  {"", "", 120, false},
        {"00:00:00", "0", 120, false},    {"00:00:00", "00:03:00", 120, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasTrim(wxString::FromUTF8(c.ss), wxString::FromUTF8(c.t), c.duration), c.trimmed)
            << c.ss << " / " << c.t;
}
