/*
 * Checks that the first loadable profile in a folder is chosen in file-name order: an empty or
 * missing folder gives none, a_broken.pf is passed over, and b.pf wins over c.pf.
 */
#include "frame/ShippedProfiles.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using mvx::test::TempDir;
using mvx::test::WriteFile;

TEST(ShippedProfiles, FirstLoadableByName)
{
    TempDir dir;
    const wxString folder = wxString::FromUTF8(dir.Path());
    EXPECT_EQ(mvx::LoadFirstShippedProfile(folder), nullptr);
    EXPECT_EQ(mvx::LoadFirstShippedProfile(folder + wxT("/missing")), nullptr);

    WriteFile(dir / "a_broken.pf", "not an ini file\x01\x02");
    WriteFile(dir / "c.pf", "[Main]\nName=C\nFormat=avi\nExtName=avi\n");
    WriteFile(dir / "b.pf", "[Main]\nName=B\nFormat=mp4\nExtName=mp4\n[Parameter]\nb=0,Auto,768\n");
    auto profile = mvx::LoadFirstShippedProfile(folder);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->GetProfileName(true), wxT("B"));
    EXPECT_EQ(profile->GetDefExt(), wxT("mp4"));
}
