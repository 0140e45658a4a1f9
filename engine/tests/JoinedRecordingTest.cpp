// Recordings joined end to end, as camcorder and TV recordings are put
// together, each part's clock starting again: the whole of every part is
// converted, and sound and picture stay together across the joins. The
// target used to end with the first part (its later parts read as sound and
// pictures overlapping what was already converted), with no word of it.
#include "engine/tests/EngineFixtures.h"
#include "engine/tests/KovexProcess.h"
#include "engine/tests/SyncProbe.h"
#include "tests/fixtures/FixtureGen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

using namespace mvx::test;

namespace {

// Sound and pictures within 40 ms of each other: a picture goes to the
// frame slot nearest its time.
constexpr double kMarkTolerance = 0.04;

struct Joined {
    const char* kind;                 // the generator's container
    std::vector<const char*> parts;   // each part's seconds
};

// The parts made with the generator's sync marks (a white picture and a
// burst at every whole second of each part) and put one after the other in
// one file, as `cat` does; the marks' times on the joined timeline and the
// whole length come back.
std::string JoinParts(const Joined& j, std::vector<double>& marks, double& seconds)
{
    const std::string joined = ScratchDir() + "/joined." + j.kind;
    if (!MakeJoinedFixture(j.kind, joined, {j.parts.begin(), j.parts.end()}, {"-s", "160x120", "-marks"}))
        return {};
    seconds = 0;
    for (const char* part : j.parts) {
        const double length = std::stod(part);
        for (int k = 1; k < length; ++k)
            marks.push_back(seconds + k);
        seconds += length;
    }
    return joined;
}

std::string PartsName(const Joined& j)
{
    std::string name = std::string(j.kind) + "_";
    for (const char* p : j.parts)
        name += p;
    return name;
}

void PrintTo(const Joined& j, std::ostream* os) { *os << PartsName(j); }

class JoinedRecording : public ::testing::TestWithParam<Joined> {};

TEST_P(JoinedRecording, EveryPartIsConvertedInStep)
{
    std::vector<double> marks;
    double seconds = 0;
    const std::string input = JoinParts(GetParam(), marks, seconds);
    ASSERT_FALSE(input.empty());
    const std::string dir = ScratchDir();
    const struct { const char* name; std::vector<std::string> options; } targets[] = {
        {"joined.mp4", {}},
        {"joined.avi", {"-vcodec", "mpeg4", "-acodec", "mp3", "-ab", "128"}},
    };
    for (const auto& t : targets) {
        SCOPED_TRACE(t.name);
        const std::string target = dir + "/" + t.name;
        std::vector<std::string> args = {"-@", "-y"};
        args.insert(args.end(), t.options.begin(), t.options.end());
        args.insert(args.end(), {"-t", "0.00", "-i", input, target});
        const KovexResult r = RunKovex(args);
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        // The joins are named in the log.
        EXPECT_NE(r.ErrText().find("clock starts again"), std::string::npos) << r.ErrText();
        const SyncMarks m = MeasureSync(target);
        ASSERT_TRUE(m.opened);
        ASSERT_TRUE(m.video.present);
        ASSERT_TRUE(m.audio.present);
        EXPECT_NEAR(m.video.Length(), seconds, 0.1);
        EXPECT_NEAR(m.audio.Length(), seconds, 0.1);
        ExpectMarksAt(m.flashes, marks, kMarkTolerance, "flash");
        ExpectMarksAt(m.bursts, marks, kMarkTolerance, "burst");
    }
}

TEST_P(JoinedRecording, AStartPointCountsOnTheJoinedTimeline)
{
    // A seek by time landed in whichever part holds that time on its own
    // clock (the last, often), and only the rest of that part was converted;
    // a start point in a later part was refused as lying beyond the end, the
    // input's length being that of its first part.
    std::vector<double> marks;
    double seconds = 0;
    const std::string input = JoinParts(GetParam(), marks, seconds);
    ASSERT_FALSE(input.empty());
    for (const double start : {0.5, seconds - 1.5}) {
        SCOPED_TRACE("from " + std::to_string(start));
        char startText[32];
        std::snprintf(startText, sizeof startText, "%.2f", start);
        const std::string target = ScratchDir() + "/from.mp4";
        const KovexResult r = RunKovex({"-@", "-y", "-ss", startText, "-t", "0.00", "-i", input, target});
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        const SyncMarks m = MeasureSync(target);
        ASSERT_TRUE(m.opened);
        ASSERT_TRUE(m.video.present);
        ASSERT_TRUE(m.audio.present);
        EXPECT_NEAR(m.video.Length(), seconds - start, 0.1);
        EXPECT_NEAR(m.audio.Length(), seconds - start, 0.1);
        std::vector<double> after;
        for (double t : marks)
            if (t > start)
                after.push_back(t - start);
        ExpectMarksAt(m.flashes, after, kMarkTolerance, "flash");
        ExpectMarksAt(m.bursts, after, kMarkTolerance, "burst");
    }
}

INSTANTIATE_TEST_SUITE_P(Parts, JoinedRecording,
                         ::testing::Values(Joined{"mpg", {"2", "2", "2"}}, Joined{"ts", {"2", "2", "2"}},
                                           Joined{"mpg", {"2", "3", "2"}}, Joined{"ts", {"2", "3", "2"}}),
                         [](const auto& info) { return PartsName(info.param); });

} // namespace
