// The engine converts a DVD title set, opened by its IFO file, like any input.
#include "engine/tests/KovexProcess.h"
#include "engine/tests/MediaProbe.h"

#include "tests/support/DvdFixture.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace mvx::test;

namespace {

class TitleSetConversion : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new TempDir;
        ASSERT_TRUE(MakeDvdTitleSet(s_dir->Path(), s_set));
    }
    static void TearDownTestSuite() { delete s_dir; }
    static TempDir* s_dir;
    static DvdTitleSet s_set;
};

TempDir* TitleSetConversion::s_dir = nullptr;
DvdTitleSet TitleSetConversion::s_set;

TEST_F(TitleSetConversion, ConvertsToMp4WithTheChainsDurationAndPictureSize)
{
    const std::string target = *s_dir / "title.mp4";
    const KovexResult r = RunKovex({"-@", "-y", "-ifo", "-t", "0.00", "-i", s_set.ifo, "-r", "25", target});
    ASSERT_EQ(r.exitCode, 0) << r.ErrText();
    const ProbedMedia m = ProbeMedia(target);
    ASSERT_TRUE(m.opened);
    const ProbedStream* v = m.Find("video");
    const ProbedStream* a = m.Find("audio");
    ASSERT_NE(v, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(v->width, 720);
    EXPECT_EQ(v->height, 576);
    // The first chain: the 4-second clip (its cells' playback times sum to
    // a frame or so more).
    EXPECT_NEAR(v->seconds, 4.0, 0.1);
    EXPECT_NEAR(a->seconds, 4.0, 0.1);
}

TEST_F(TitleSetConversion, StartPointLandsWhereItWasAsked)
{
    // The seek to the start point stamps the packets from there on: counting
    // on from 0 would leave nothing behind 2.5 s of the 4-second chain.
    const std::string target = *s_dir / "trim.mp4";
    const KovexResult r = RunKovex({"-@", "-y", "-ss", "2.50", "-t", "1.00", "-i", s_set.ifo, target});
    ASSERT_EQ(r.exitCode, 0) << r.ErrText();
    const ProbedMedia m = ProbeMedia(target);
    ASSERT_NE(m.Find("video"), nullptr);
    EXPECT_NEAR(m.Find("video")->seconds, 1.0, 0.1);
}

TEST_F(TitleSetConversion, MissingBackEndFailsWithoutAnOutput)
{
    TempDir place;
    const std::string bundle = StageBundle(place.Path());
    std::filesystem::remove(bundle + "/Contents/MacOS/libDiscAccessHelper.so");
    const std::string target = place / "title.mp4";
    // The staged bundle's engine, which finds no back end beside it.
    const std::string before = BundleDir();
    setenv("MVX_BUNDLE_DIR", bundle.c_str(), 1);
    const KovexResult r = RunKovex({"-@", "-y", "-t", "0.00", "-i", s_set.ifo, target});
    setenv("MVX_BUNDLE_DIR", before.c_str(), 1);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.HasErr("", "Load DVD libraries error")) << r.ErrText();
    EXPECT_FALSE(std::filesystem::exists(target));
}

} // namespace
