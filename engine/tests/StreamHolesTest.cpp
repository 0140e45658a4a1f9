// A gap in one stream while the others run on is a hole in that stream,
// however long: a still picture (one picture held for tens of seconds, or a
// video of a single picture over its sound) and sound that drops out while
// the pictures go on. Each converts to the length of the source, with the
// last picture held or silence in the hole, and every mark the source
// carries at its second in both tracks.
#include "engine/tests/EngineFixtures.h"
#include "engine/tests/KovexProcess.h"
#include "engine/tests/SyncProbe.h"
#include "tests/fixtures/FixtureGen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace mvx::test;

namespace {

constexpr double kMarkTolerance = 0.04;
// Codec frames and their padding at either end of a track.
constexpr double kLengthTolerance = 0.1;

struct Source {
    const char* name;
    const char* kind;
    double seconds;
    const char* hole;  // the generator's option for the stream that has it
    double from, to;   // where that stream is missing
};

const Source kSources[] = {
    {"still_40s_middle", "mkv", 50, "-vhole", 5, 45},
    {"still_31s_middle", "mkv", 40, "-vhole", 4.5, 35.5},
    {"still_90s_end", "mkv", 92, "-vhole", 2, 92},
    {"one_picture", "mkv", 60, "-vhole", 0.04, 60},
    {"sound_gone_40s", "mp4", 60, "-ahole", 10, 50},
    {"sound_gone_31s", "mkv", 40, "-ahole", 3, 34},
};

struct Target {
    const char* name;
    const char* extension;
    std::vector<std::string> options;
};

const Target kTargets[] = {
    {"3gp", "3gp", {"-f", "3gp", "-s", "176x144", "-r", "15.00", "-ar", "8000", "-ac", "1"}},
    {"ipod", "m4v", {"-f", "ipod"}},
};

// The whole seconds whose mark a stream of the source carries.
std::vector<double> MarksOutside(double seconds, double from, double to)
{
    std::vector<double> kept;
    for (int k = 1; k < seconds; ++k)
        if (k < from || k >= to)
            kept.push_back(k);
    return kept;
}

TEST(StreamHoles, AHoleInOneStreamIsFilledWhateverItsLength)
{
    const std::string dir = ScratchDir();
    for (const Source& src : kSources) {
        SCOPED_TRACE(src.name);
        const std::string input = dir + "/" + src.name + "." + src.kind;
        const std::string hole = std::to_string(src.from) + ":" + std::to_string(src.to - src.from);
        ASSERT_TRUE(MakeFixture(src.kind, input, {"-t", std::to_string(src.seconds), "-s", "160x120", "-marks",
                                                  src.hole, hole}));
        const bool picturesGone = std::string(src.hole) == "-vhole";
        // Both targets at once, each engine a process of its own.
        std::vector<std::unique_ptr<KovexProcess>> runs;
        for (const Target& tgt : kTargets) {
            std::vector<std::string> args = {"-@", "-y", "-t", "0.00", "-i", input};
            args.insert(args.end(), tgt.options.begin(), tgt.options.end());
            args.push_back(dir + "/" + src.name + "." + tgt.extension);
            runs.push_back(std::make_unique<KovexProcess>());
            ASSERT_TRUE(runs.back()->Start(args));
        }
        for (size_t i = 0; i < runs.size(); ++i) {
            const Target& tgt = kTargets[i];
            SCOPED_TRACE(tgt.name);
            const KovexResult r = runs[i]->Wait();
            ASSERT_EQ(r.exitCode, 0) << r.ErrText();
            EXPECT_FALSE(r.HasErr("|Warning>>> ", "jump")) << r.ErrText();
            const SyncMarks m = MeasureSync(dir + "/" + src.name + "." + tgt.extension);
            ASSERT_TRUE(m.opened);
            ASSERT_TRUE(m.video.present);
            ASSERT_TRUE(m.audio.present);
            EXPECT_NEAR(m.video.start, 0, kLengthTolerance);
            EXPECT_NEAR(m.video.end, src.seconds, kLengthTolerance);
            EXPECT_NEAR(m.audio.start, 0, kLengthTolerance);
            EXPECT_NEAR(m.audio.end, src.seconds, kLengthTolerance);
            ExpectMarksAt(m.flashes, picturesGone ? MarksOutside(src.seconds, src.from, src.to)
                                                  : MarksOutside(src.seconds, 0, 0), kMarkTolerance, "flash");
            ExpectMarksAt(m.bursts, picturesGone ? MarksOutside(src.seconds, 0, 0)
                                                 : MarksOutside(src.seconds, src.from, src.to), kMarkTolerance,
                          "burst");
        }
    }
}

// A start point inside a still shows the still from there on, for as long
// as the other streams run.
TEST(StreamHoles, AStartPointInsideAStillShowsIt)
{
    const struct { const char* name; double seconds; const char* hole; double start; std::vector<double> flashes; }
        cases[] = {
            {"one_picture_from_20", 60, "0.04:60", 20, {}},
            {"still_from_8", 50, "5:40", 8, {37, 38, 39, 40, 41}},
        };
    const std::string dir = ScratchDir();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = dir + "/" + c.name + ".mkv";
        ASSERT_TRUE(MakeFixture("mkv", input, {"-t", std::to_string(c.seconds), "-s", "160x120", "-marks",
                                               "-vhole", c.hole}));
        const std::string target = dir + "/" + c.name + ".3gp";
        std::vector<std::string> args = {"-@", "-y", "-ss", std::to_string(c.start), "-t", "0.00", "-i", input};
        args.insert(args.end(), kTargets[0].options.begin(), kTargets[0].options.end());
        args.push_back(target);
        const KovexResult r = RunKovex(args);
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        const SyncMarks m = MeasureSync(target);
        EXPECT_TRUE(m.video.present);
        if (!m.video.present)
            continue;
        const double left = c.seconds - c.start;
        EXPECT_NEAR(m.video.start, 0, kLengthTolerance);
        EXPECT_NEAR(m.video.end, left, kLengthTolerance);
        EXPECT_NEAR(m.audio.end, left, kLengthTolerance);
        ExpectMarksAt(m.flashes, c.flashes, kMarkTolerance, "flash");
    }
}

} // namespace
