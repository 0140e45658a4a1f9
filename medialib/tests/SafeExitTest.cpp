/*
 * Checks, in child processes, that safe_exit prints one final line and exits with the given code,
 * and that MediaFatal exits only once fatal exits are turned on.
 */
#include "medialib/MediaErrors.h"
#include "medialib/SafeExit.h"

#include <gtest/gtest.h>

namespace mvx {
namespace {

TEST(SafeExit, WritesTheFinalLineAndExits)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(safe_exit(0), ::testing::ExitedWithCode(0), "^kovex success\\.\n$");
    // An exit status keeps only its low 8 bits, so -1 is seen as 255.
    EXPECT_EXIT(safe_exit(-1), ::testing::ExitedWithCode(255), "^kovex failed\\.\n$");
    EXPECT_EXIT(safe_exit(3), ::testing::ExitedWithCode(3), "^kovex failed\\.\n$");
}

TEST(SafeExit, FatalPointsReturnAnErrorUnlessExitsAreOn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_FALSE(FatalExits());
    EXPECT_EQ(MediaFatal(), kMediaErrUnknown);
    EXPECT_EXIT(
        {
            SetFatalExits(true);
            MediaFatal();
        },
        ::testing::ExitedWithCode(255), "kovex failed\\.\n");
    // SetFatalExits ran only in the child process, so the parent's switch is still off.
    EXPECT_FALSE(FatalExits());
}

} // namespace
} // namespace mvx
