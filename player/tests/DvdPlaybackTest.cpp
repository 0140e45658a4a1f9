// A DVD title set plays through the player like any file: opened by its IFO
// file through the media layer's DVD input.
#include "player/PlayerInternal.h"
#include "player/VideoState.h"
#include "player/avp.h"
#include "player/tests/PlayerFixtures.h"
#include "player/tests/PlayerHarness.h"

#include "medialib/DiscAccessLibrary.h"
#include "tests/support/DvdFixture.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace mvx::player::test {
namespace {

TEST(DvdPlayback, TitleSetPlaysSeeksAndTellsItsPosition)
{
    mvx::test::TempDir dir;
    mvx::test::DvdTitleSet set;
    ASSERT_TRUE(mvx::test::MakeDvdTitleSet(dir.Path(), set));
    // Points the disc-access library's lookup at the test program's own directory before Start
    // opens the title set through the DVD input.
    mvx::DiscAccessLibrary::SetFolder(mvx::test::BundleExecutableDir());

    PlayerRun run(320, 240);
    ASSERT_TRUE(run.Start(set.ifo));
    ASSERT_TRUE(run.WaitUntil([] { return CurrentStream()->FileOpen(); }));
    EXPECT_TRUE(CurrentStream()->IsDvd());
    // The length is read in whole seconds, so the title set that was made must come out at exactly
    // 4.
    EXPECT_EQ(avp_get_length(), 4.0);
    // A drawn picture shows that decoding has begun, so the video and sound checks come after it.
    ASSERT_TRUE(run.WaitUntil([&] { return !AllBlack(run.CopySurface()); }));
    EXPECT_TRUE(CurrentStream()->HasVideo());
    EXPECT_TRUE(CurrentStream()->HasAudio());
    ASSERT_TRUE(run.WaitUntil([] { return avp_get_cur_pos() > 0.5; }));

    avp_set_cur_pos(2.5);
    // Ten pictures shown after the seek request make sure that the position read next comes from
    // pictures decoded after it, and so must lie past 2.0 s.
    const int shown = CurrentStream()->PicturesShown();
    ASSERT_TRUE(run.WaitUntil([&] { return CurrentStream()->PicturesShown() >= shown + 10; }));
    EXPECT_GT(avp_get_cur_pos(), 2.0);
    run.Stop();
    EXPECT_EQ(run.RunResult(), 1);
}

} // namespace
} // namespace mvx::player::test
