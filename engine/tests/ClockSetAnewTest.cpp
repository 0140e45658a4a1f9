// Inputs whose clock does not say how long they are: a recording whose
// clock is set anew every fraction of a second, or whose stretches take
// turns between two clocks, is as long as all its stretches end to end; a
// video elementary stream carries no times at all, and is as long as its
// pictures. The listed length is what converts, and a start point counts
// on it.
#include "engine/tests/EngineFixtures.h"
#include "engine/tests/KovexProcess.h"
#include "engine/tests/SyncProbe.h"
#include "tests/fixtures/FixtureGen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace mvx::test;

namespace {

constexpr double kLengthTolerance = 0.1;
constexpr double kMarkTolerance = 0.04;

// The generator's marks, at every whole second from the first on, counted
// from `from`.
std::vector<double> WholeSeconds(double from, double to)
{
    std::vector<double> marks;
    for (int k = 1; k < to - 0.02; ++k)
        if (k >= from)
            marks.push_back(k - from);
    return marks;
}

TEST(ClockSetAnew, EveryStretchIsListedAndConvertedInItsPlace)
{
    const struct {
        const char* name;
        const char* option;
        const char* every;
    } cases[] = {
        {"restart_0_08", "-restart", "0.08"},
        {"alternate_0_5", "-alternate", "0.5"},
    };
    // Over the size read through at once: the places sampled must tell
    // that the clock does not go on.
    constexpr double kSeconds = 60;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = ScratchDir() + "/" + c.name + ".ts";
        ASSERT_TRUE(MakeFixture("ts", input, {"-t", "60", "-s", "160x120", "-marks", c.option, c.every}));
        EXPECT_NEAR(ListedSeconds(input), kSeconds, kLengthTolerance);
        const std::string target = ScratchDir() + "/" + c.name + ".mp4";
        const KovexResult r = RunKovex({"-@", "-y", "-t", "0.00", "-i", input, target});
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        const SyncMarks m = MeasureSync(target);
        ASSERT_TRUE(m.opened);
        EXPECT_NEAR(m.video.Length(), kSeconds, kLengthTolerance);
        EXPECT_NEAR(m.audio.Length(), kSeconds, kLengthTolerance);
        ExpectMarksAt(m.flashes, WholeSeconds(0, kSeconds), kMarkTolerance, "flash");
        ExpectMarksAt(m.bursts, WholeSeconds(0, kSeconds), kMarkTolerance, "burst");
    }
}

TEST(ElementaryStream, IsListedAsLongAsItsPicturesAndAStartPointWorks)
{
    // 163 pictures at 30 a second, in no container: the stream's header
    // gives a bit rate far above what they take, which once listed it as
    // 0.02 s and made a start point fall past its end.
    const std::string input = ScratchDir() + "/pictures.m1v";
    ASSERT_TRUE(MakeFixture("m1v", input, {"-t", "5.43", "-r", "30", "-s", "160x120", "-marks"}));
    const double whole = 163 / 30.0;
    EXPECT_NEAR(ListedSeconds(input), whole, kLengthTolerance);
    for (const double start : {0.0, 2.0}) {
        SCOPED_TRACE("from " + std::to_string(start));
        const std::string target = ScratchDir() + "/pictures.mp4";
        const KovexResult r =
            RunKovex({"-@", "-y", "-ss", std::to_string(start), "-t", "0.00", "-i", input, target});
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        const SyncMarks m = MeasureSync(target);
        ASSERT_TRUE(m.opened);
        ASSERT_TRUE(m.video.present);
        EXPECT_NEAR(m.video.Length(), whole - start, kLengthTolerance);
        ExpectMarksAt(m.flashes, WholeSeconds(start, whole), kMarkTolerance, "flash");
    }
}

} // namespace
