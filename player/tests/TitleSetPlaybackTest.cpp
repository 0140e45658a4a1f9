// A DVD title set, opened by its IFO file, plays and seeks in the preview.
#include "medialib/DiscAccessLibrary.h"
#include "player/PlayerInternal.h"
#include "player/VideoState.h"
#include "player/avp.h"
#include "player/tests/PlayerFixtures.h"
#include "player/tests/PlayerHarness.h"

#include "tests/support/DvdFixture.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TitleSetEditor.h"

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

namespace mvx::player::test {
namespace {

TEST(TitleSetPlayback, PlaysAndSeeks)
{
    mvx::test::TempDir dir;
    mvx::test::DvdTitleSet set;
    ASSERT_TRUE(mvx::test::MakeDvdTitleSet(dir.Path(), set));
    DiscAccessLibrary::SetFolder(mvx::test::BundleExecutableDir());
    avp_set_ifo_enable(1);

    PlayerRun run(320, 240);
    ASSERT_TRUE(run.Start(set.ifo));
    ASSERT_TRUE(run.WaitUntil([&] { return !AllBlack(run.CopySurface()); }));
    ASSERT_TRUE(CurrentStream());
    EXPECT_TRUE(CurrentStream()->HasVideo());
    EXPECT_TRUE(CurrentStream()->HasAudio());
    EXPECT_EQ(avp_get_length(), 4.0);
    // A PAL title set plays at its own 25 fps unless another rate is asked.
    EXPECT_NEAR(CurrentStream()->FrameRate(), 25.0, 0.01);
    ASSERT_TRUE(run.WaitUntil([] { return avp_get_cur_pos() > 0.3; }));

    // A seek into the third cell plays on from there: the position gets
    // there in far fewer pictures than the 22 or more playing would take.
    ASSERT_LT(avp_get_cur_pos(), 1.5);
    const int before = CurrentStream()->PicturesShown();
    avp_set_cur_pos(2.5);
    ASSERT_TRUE(run.WaitUntil([] { return avp_get_cur_pos() >= 2.4; }));
    EXPECT_LT(CurrentStream()->PicturesShown() - before, 12);
    EXPECT_LT(avp_get_cur_pos(), 3.5);
    // The end of the chain is the end of the file, not a read error: the run
    // goes on until the window stops it.
    ASSERT_TRUE(run.WaitUntil([] { return avp_get_cur_pos() > 3.8; }));
    ASSERT_TRUE(run.WaitCallbacks(10));
    EXPECT_FALSE(run.Finished());
    run.Stop();
    EXPECT_EQ(run.RunResult(), 1);
    avp_set_ifo_enable(0);
}

TEST(TitleSetPlayback, AnIfoFileNoPictureComesOfIsPlayedFromItsSoundBackup)
{
    // libdvdread reads these IFO files without a word, but no picture comes
    // of them: the preview refused the title set without trying the backup
    // copy, which the engine and the queue's probe read.
    mvx::test::TempDir dir;
    mvx::test::DvdTitleSet set;
    ASSERT_TRUE(mvx::test::MakeSmallDvdTitleSet(dir.Path(), set));
    DiscAccessLibrary::SetFolder(mvx::test::BundleExecutableDir());
    using Damage = void (*)(mvx::test::TitleSetEditor&);
    const struct {
        const char* name;
        Damage damage;
    } cases[] = {
        {"first chain has no cells", [](mvx::test::TitleSetEditor& e) { e.Ifo()[e.Chain(0) + 3] = 0; }},
        {"cell list at offset 0", [](mvx::test::TitleSetEditor& e) { e.Write16(e.Chain(0) + 0xe8, 0); }},
    };
    avp_set_ifo_enable(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mvx::test::TitleSetEditor edit(set.folder);
        ASSERT_TRUE(edit.Loaded());
        const std::vector<uint8_t> clean = edit.Ifo();
        c.damage(edit);
        ASSERT_TRUE(edit.Save());
        {
            PlayerRun run(160, 120);
            ASSERT_TRUE(run.Start(set.ifo));
            EXPECT_TRUE(run.WaitUntil([&] { return run.Finished() || avp_get_cur_pos() > 0.3; }));
            EXPECT_FALSE(run.Finished());
            ASSERT_TRUE(CurrentStream());
            EXPECT_TRUE(CurrentStream()->HasVideo());
            EXPECT_EQ(avp_get_length(), 2.0);
            run.Stop();
        }
        edit.Ifo() = clean;
        ASSERT_TRUE(edit.Save());
    }
    avp_set_ifo_enable(0);
}

TEST(TitleSetPlayback, ARefusedIfoFileOverADamagedBackupIsNotPlayed)
{
    // libdvdread read the backup copy in place of the IFO file it refused,
    // followed its chain table's claim of 200 chains, and the process that
    // previewed it died. Judged in a process of its own, by how it ends.
    mvx::test::TempDir dir;
    mvx::test::DvdTitleSet set;
    ASSERT_TRUE(mvx::test::MakeSmallDvdTitleSet(dir.Path(), set));
    ASSERT_TRUE(mvx::test::RefusedIfoOverDamagedBackup(set.folder));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            DiscAccessLibrary::SetFolder(mvx::test::BundleExecutableDir());
            avp_set_ifo_enable(1);
            PlayerRun run(160, 120);
            bool opened = false;
            if (run.Start(set.ifo)) {
                run.WaitUntil([&] { return run.Finished() || (CurrentStream() && CurrentStream()->FileOpen()); });
                opened = CurrentStream() && CurrentStream()->FileOpen();
            }
            run.Stop();
            std::_Exit(opened ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace mvx::player::test
