/*
 * Checks how a conversion's target path is picked: ChooseTarget asks the given predicates whether
 * a path is taken or is another conversion's target, and ChooseTargetOnDisk asks the disk. On a
 * clash a number is put before the extension, counting up from 1. The overwrite flag lets an
 * existing file be reused, but never the source or a running conversion's target.
 */
#include "frame/TargetNaming.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>

#include <unistd.h>

using namespace mvx;
using mvx::test::TempDir;
using mvx::test::WriteFile;

TEST(TargetNaming, ClashRule)
{
    TempDir dir;
    const wxString out = wxString::FromUTF8(dir.Path());
    const wxString source = wxT("/elsewhere/b.avi");

    EXPECT_EQ(ChooseTargetOnDisk(out, wxT("b"), wxT("mp4"), source, false), out + wxT("/b.mp4"));

    WriteFile(dir / "b.mp4", "x");
    WriteFile(dir / "b-1.mp4", "x");
    // b.mp4 and b-1.mp4 exist, so without overwrite the search passes both and settles on b-2.
    EXPECT_EQ(ChooseTargetOnDisk(out, wxT("b"), wxT("mp4"), source, false), out + wxT("/b-2.mp4"));
    // With overwrite the existing b.mp4 is reused, since the source lies elsewhere.
    EXPECT_EQ(ChooseTargetOnDisk(out, wxT("b"), wxT("mp4"), source, true), out + wxT("/b.mp4"));
}

TEST(TargetNaming, NeverTheSourceItself)
{
    TempDir dir;
    const wxString out = wxString::FromUTF8(dir.Path());
    WriteFile(dir / "b.mp4", "source");

    // Same path, a spelling with a doubled slash and "..", and a hard link.
    EXPECT_EQ(ChooseTargetOnDisk(out, wxT("b"), wxT("mp4"), out + wxT("/b.mp4"), true), out + wxT("/b-1.mp4"));
    // The result keeps the folder as it was spelt, doubled slash included; only the comparison
    // with the source sees through the spelling.
    EXPECT_EQ(ChooseTargetOnDisk(out + wxT("/"), wxT("b"), wxT("mp4"), out + wxT("/b.mp4"), true),
              out + wxT("//b-1.mp4"));
    EXPECT_EQ(ChooseTargetOnDisk(out + wxT("/sub/.."), wxT("b"), wxT("mp4"), out + wxT("/b.mp4"), true),
              out + wxT("/sub/../b-1.mp4"));
    // c.mp4 becomes a second name for the source's file, so writing it would write over the source
    // although the names differ.
    ASSERT_EQ(::link((dir / "b.mp4").c_str(), (dir / "c.mp4").c_str()), 0);
    EXPECT_EQ(ChooseTargetOnDisk(out, wxT("c"), wxT("mp4"), out + wxT("/b.mp4"), true), out + wxT("/c-1.mp4"));
}

TEST(TargetNaming, NumberedSearchSkipsTheSourceAndFolders)
{
    auto taken = [](const wxString& p) { return p == wxT("/o/b.mp4") || p == wxT("/o/b-2.mp4"); };
    // b and b-2 are taken and b-1 is the source, so the count runs on to b-3 even without
    // overwrite.
    EXPECT_EQ(ChooseTarget(wxT("/o"), wxT("b"), wxT("mp4"), wxT("/o/b-1.mp4"), false, taken), wxT("/o/b-3.mp4"));

    TempDir dir;
    const wxString out = wxString::FromUTF8(dir.Path());
    ASSERT_TRUE(wxMkdir(out + wxT("/b.mp4")));
    // A folder named b.mp4 counts as taken.
    EXPECT_EQ(ChooseTargetOnDisk(out, wxT("b"), wxT("mp4"), wxT("/x.avi"), false), out + wxT("/b-1.mp4"));
}

TEST(TargetNaming, TargetOfARunningConversionIsTakenEvenWhenOverwriting)
{
    auto none = [](const wxString&) { return false; };
    auto running = [](const wxString& p) { return p == wxT("/o/b.mp4"); };
    // b.mp4 is another conversion's target, so overwriting still moves on to b-1.
    EXPECT_EQ(ChooseTarget(wxT("/o"), wxT("b"), wxT("mp4"), wxT("/x.avi"), true, none, running), wxT("/o/b-1.mp4"));
    // Without a running predicate nothing blocks b.mp4.
    EXPECT_EQ(ChooseTarget(wxT("/o"), wxT("b"), wxT("mp4"), wxT("/x.avi"), true, none), wxT("/o/b.mp4"));
}

// A name is free only when the files its conversion writes beside the target
// are free as well: a camera's thumbnail next to the folder's movies stays.
TEST(TargetNaming, FilesBesideTheTargetMustBeFreeToo)
{
    auto thumbnail = [](const wxString& target) {
        return std::vector<wxString>{target.BeforeLast(wxT('.')) + wxT(".THM")};
    };
    TempDir dir;
    const wxString out = wxString::FromUTF8(dir.Path());
    WriteFile(dir / "b.THM", "camera");
    // b.THM exists, so b is refused without overwrite; with overwrite it is reused.
    EXPECT_EQ(ChooseTargetOnDisk(out, wxT("b"), wxT("mp4"), wxT("/x.avi"), false, {}, thumbnail), out + wxT("/b-1.mp4"));
    EXPECT_EQ(ChooseTargetOnDisk(out, wxT("b"), wxT("mp4"), wxT("/x.avi"), true, {}, thumbnail), out + wxT("/b.mp4"));
    WriteFile(dir / "b-1.THM", "camera");
    // With b-1.THM as well, the search lands on b-2.
    EXPECT_EQ(ChooseTargetOnDisk(out, wxT("b"), wxT("mp4"), wxT("/x.avi"), false, {}, thumbnail), out + wxT("/b-2.mp4"));

    // The thumbnail's name is the source, or another conversion writes it:
    // taken even when overwriting.
    auto none = [](const wxString&) { return false; };
    auto running = [](const wxString& p) { return p == wxT("/o/b.THM"); };
    // The source is /o/b.THM, so b is refused even when overwriting.
    EXPECT_EQ(ChooseTarget(wxT("/o"), wxT("b"), wxT("mp4"), wxT("/o/b.THM"), true, none, {}, thumbnail),
              wxT("/o/b-1.mp4"));
    EXPECT_EQ(ChooseTarget(wxT("/o"), wxT("b"), wxT("mp4"), wxT("/x.avi"), true, none, running, thumbnail),
              wxT("/o/b-1.mp4"));
}
