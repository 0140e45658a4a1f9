// A transport stream recorded in one piece runs on one clock for all its
// streams: sound missing for a while as the pictures run on (or the other
// way round) is a hole in that stream, and a damaged time here and there is
// damage. Neither is a join of recordings: nothing is moved, the whole
// length the list shows is converted, and sound and pictures stay in step.
#include "engine/tests/EngineFixtures.h"
#include "engine/tests/KovexProcess.h"
#include "engine/tests/SyncProbe.h"
#include "tests/fixtures/FixtureGen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace mvx::test;

namespace {

constexpr double kSeconds = 60;
constexpr double kMarkTolerance = 0.1;

std::string Seconds(const std::vector<double>& marks)
{
    std::string text;
    for (double t : marks)
        text += std::to_string(t) + " ";
    return text;
}

// A mark at every whole second but those from `missingFrom` to `missingTo`.
void ExpectMarksOnTheSecond(const std::vector<double>& found, double missingFrom, double missingTo, const char* what)
{
    std::vector<double> wanted;
    for (int k = 1; k < kSeconds; ++k)
        if (!(k >= missingFrom && k < missingTo))
            wanted.push_back(k);
    ASSERT_EQ(found.size(), wanted.size()) << what << " found at " << Seconds(found);
    for (size_t i = 0; i < found.size(); ++i)
        EXPECT_NEAR(found[i], wanted[i], kMarkTolerance) << what << " found at " << Seconds(found);
}

TEST(OneClock, AStreamMissingForAWhileIsAHoleInIt)
{
    const struct {
        const char* name;
        const char* option;
        bool sound;  // the sound is what goes missing
    } cases[] = {{"sound", "-ahole", true}, {"pictures", "-vhole", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " missing from 10 to 50 s");
        const std::string input = ScratchDir() + "/missing-" + c.name + ".ts";
        ASSERT_TRUE(MakeFixture("ts", input, {"-t", "60", "-s", "160x120", "-marks", c.option, "10:40"}));
        EXPECT_NEAR(ListedSeconds(input), kSeconds, 0.1);
        const std::string target = ScratchDir() + "/missing.mp4";
        const KovexResult r = RunKovex({"-@", "-y", "-t", "0.00", "-i", input, target});
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        EXPECT_EQ(r.ErrText().find("joined recordings"), std::string::npos) << r.ErrText();
        const SyncMarks m = MeasureSync(target);
        ASSERT_TRUE(m.opened);
        EXPECT_NEAR(m.video.Length(), kSeconds, 0.1);
        EXPECT_NEAR(m.audio.Length(), kSeconds, 0.1);
        ExpectMarksOnTheSecond(m.flashes, c.sound ? 0 : 10, c.sound ? 0 : 50, "flash");
        ExpectMarksOnTheSecond(m.bursts, c.sound ? 10 : 0, c.sound ? 50 : 0, "burst");
    }
}

TEST(OneClock, DamagedTimesAreNoJoin)
{
    // Every 100th time damaged: the whole recording in step. Every 8th: the
    // marks may suffer, but the conversion keeps to the recording's length.
    for (const int every : {100, 8}) {
        SCOPED_TRACE("every " + std::to_string(every) + "th time damaged");
        const std::string input = ScratchDir() + "/damaged.ts";
        ASSERT_TRUE(MakeFixture("ts", input,
                                {"-t", "60", "-s", "160x120", "-marks", "-damage", std::to_string(every)}));
        const double listed = ListedSeconds(input);
        EXPECT_NEAR(listed, kSeconds, kSeconds * 0.02);
        const std::string target = ScratchDir() + "/damaged.mp4";
        const KovexResult r = RunKovex({"-@", "-y", "-t", "0.00", "-i", input, target});
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        const SyncMarks m = MeasureSync(target);
        ASSERT_TRUE(m.opened);
        EXPECT_NEAR(m.video.Length(), listed, kSeconds * 0.02);
        EXPECT_NEAR(m.audio.Length(), listed, kSeconds * 0.02);
        if (every == 100) {
            ExpectMarksOnTheSecond(m.flashes, 0, 0, "flash");
            ExpectMarksOnTheSecond(m.bursts, 0, 0, "burst");
        }
    }
}

} // namespace
