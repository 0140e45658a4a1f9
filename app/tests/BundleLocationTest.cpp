/*
 * Checks two bundle helpers. BundleOfExecutable gives the enclosing .app folder only for a path
 * ending in Movadrix.app/Contents/MacOS/Movadrix, and "" otherwise. NeedsBundleParent tells
 * whether a working directory lacks the named bundle directly inside it.
 */
#include "app/BundleLocation.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(BundleLocation, BundleOfExecutable)
{
    EXPECT_EQ(mvx::BundleOfExecutable("/a b/Movadrix.app/Contents/MacOS/Movadrix"), "/a b/Movadrix.app");
    EXPECT_EQ(mvx::BundleOfExecutable("/Movadrix.app/Contents/MacOS/Movadrix"), "/Movadrix.app");
    // The bundle's name must match the executable's name, so Other.app is refused.
    EXPECT_EQ(mvx::BundleOfExecutable("/x/Other.app/Contents/MacOS/Movadrix"), "");
    EXPECT_EQ(mvx::BundleOfExecutable("/x/Movadrix.app/Contents/Movadrix"), "");
    EXPECT_EQ(mvx::BundleOfExecutable("/usr/bin/Movadrix"), "");
    EXPECT_EQ(mvx::BundleOfExecutable(""), "");
}

TEST(BundleLocation, WhenTheWorkingDirectoryMoves)
{
    mvx::test::TempDir dir;
    fs::create_directories(dir / "Movadrix.app/Contents/MacOS");
    fs::create_directories(dir / "empty");
    EXPECT_TRUE(mvx::NeedsBundleParent("/", "Movadrix"));
    EXPECT_TRUE(mvx::NeedsBundleParent(dir / "Movadrix.app/Contents/MacOS", "Movadrix"));
    EXPECT_TRUE(mvx::NeedsBundleParent(dir / "empty", "Movadrix"));
    // Only the folder that directly holds Movadrix.app needs no move. Being inside the bundle, at
    // the root, in an empty folder, or asking for a bundle of another name all answer true.
    EXPECT_FALSE(mvx::NeedsBundleParent(dir.Path(), "Movadrix"));
    EXPECT_TRUE(mvx::NeedsBundleParent(dir.Path(), "Other"));
}
