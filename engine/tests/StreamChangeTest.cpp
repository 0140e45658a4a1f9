// Sources whose sound changes its shape along the file: parts recorded at
// another sample rate or with another number of channels, or in another
// codec (a broadcast switching between MP2 and AC-3), put end to end (each
// part's clock starting again) or following on one clock. Every part's
// sound must be converted at its own rate, so that it lasts as long as its
// pictures and every mark stays at its second, and the list shows the
// length converted. Sound of another rate used to be counted in the first
// part's samples: it was cut or stretched, and drifted from the pictures
// part by part; sound of another codec on one clock was left out.
#include "engine/tests/EngineFixtures.h"
#include "engine/tests/KovexProcess.h"
#include "engine/tests/SyncProbe.h"
#include "frame/GetAVFileInfo.h"
#include "tests/fixtures/FixtureGen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

using namespace mvx::test;

namespace {

// Sound and pictures within 40 ms of each other: a picture goes to the
// frame slot nearest its time.
constexpr double kMarkTolerance = 0.04;
constexpr double kLengthTolerance = 0.1;
// Where the clock of parts on one clock starts: late enough that no part's
// first times fall below zero and get moved by the muxer.
constexpr int kFirstClock = 10;

struct Changing {
    const char* name;
    const char* kind;
    bool oneClock;  // the parts follow on one clock; else each starts again
    // Each part's own generator options.
    std::vector<std::vector<std::string>> parts;
    int partSeconds = 3;
    // Large pictures make a file that is sampled at places, not read through.
    const char* size = "160x120";
};

void PrintTo(const Changing& c, std::ostream* os) { *os << c.name; }

// The parts, partSeconds each with the generator's sync marks, in one file.
std::string MakeSource(const Changing& c)
{
    const std::string path = ScratchDir() + "/" + c.name + "." + c.kind;
    std::vector<std::vector<std::string>> parts;
    for (size_t i = 0; i < c.parts.size(); ++i) {
        parts.push_back({"-t", std::to_string(c.partSeconds), "-s", c.size, "-marks"});
        if (c.oneClock)
            parts.back().insert(parts.back().end(), {"-clock", std::to_string(kFirstClock + i * c.partSeconds)});
        parts.back().insert(parts.back().end(), c.parts[i].begin(), c.parts[i].end());
    }
    return JoinFixtures(c.kind, path, parts) ? path : std::string();
}

class StreamChange : public ::testing::TestWithParam<Changing> {};

TEST_P(StreamChange, EveryPartKeepsItsLengthAndItsMarks)
{
    const Changing& c = GetParam();
    const std::string input = MakeSource(c);
    ASSERT_FALSE(input.empty());
    const double seconds = double(c.partSeconds) * c.parts.size();
    _QVOFileInfo info;
    ASSERT_TRUE(mvx::ProbeInProcess(input, info));
    const double listed = ListedSeconds(info);
    EXPECT_NEAR(listed, seconds, kLengthTolerance);
    // The whole file through the plain sound conversion, and a part of it
    // through the trimming filters.
    const double trimmed = std::min(6.0, seconds - 1.5);
    char trimText[16];
    std::snprintf(trimText, sizeof trimText, "%.2f", trimmed);
    const struct { const char* name; std::vector<std::string> options; double from, length; } runs[] = {
        {"whole", {"-t", "0.00"}, 0, seconds},
        {"trimmed", {"-ss", "1.50", "-t", trimText}, 1.5, trimmed},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        const std::string target = ScratchDir() + "/" + c.name + "-" + run.name + ".mp4";
        std::vector<std::string> args = {"-@", "-y"};
        args.insert(args.end(), run.options.begin(), run.options.end());
        args.insert(args.end(), {"-i", input, target});
        const KovexResult r = RunKovex(args);
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        const SyncMarks m = MeasureSync(target);
        ASSERT_TRUE(m.opened);
        ASSERT_TRUE(m.video.present);
        ASSERT_TRUE(m.audio.present);
        EXPECT_NEAR(m.video.Length(), run.length, 0.1);
        EXPECT_NEAR(m.audio.Length(), run.length, 0.1);
        std::vector<double> marks;
        for (size_t part = 0; part < c.parts.size(); ++part)
            for (int k = 1; k < c.partSeconds; ++k) {
                const double t = double(part * c.partSeconds + k);
                if (t > run.from && t < run.from + run.length)
                    marks.push_back(t - run.from);
            }
        ExpectMarksAt(m.flashes, marks, kMarkTolerance, "flash");
        ExpectMarksAt(m.bursts, marks, kMarkTolerance, "burst");
    }
}

const std::vector<std::string> k48 = {"-ar", "48000"};
const std::vector<std::string> k44 = {"-ar", "44100"};
const std::vector<std::string> kMp2 = {};
const std::vector<std::string> kAc3 = {"-acodec", "ac3"};

// Parts whose sound is MP2 and AC-3 by turns.
std::vector<std::vector<std::string>> Alternating(int count = 12)
{
    std::vector<std::vector<std::string>> parts;
    for (int i = 0; i < count; ++i)
        parts.push_back(i % 2 ? kAc3 : kMp2);
    return parts;
}

INSTANTIATE_TEST_SUITE_P(
    Rates, StreamChange,
    ::testing::Values(Changing{"joined_ts", "ts", false, {k48, k44, k48}},
                      Changing{"joined_mpg", "mpg", false, {k48, k44, k48}},
                      Changing{"one_clock_ts", "ts", true, {k48, k44, k48}},
                      Changing{"one_clock_mpg", "mpg", true, {k44, k48, k44}},
                      Changing{"channels_ts", "ts", true, {{"-ac", "2"}, {"-ac", "1"}, {"-ac", "2"}}},
                      // A broadcast switching its sound's codec every 2 s on one clock.
                      Changing{"codec_one_clock_ts", "ts", true, {kMp2, kAc3, kMp2}, 2},
                      Changing{"codec_one_clock_mpg", "mpg", true, {kMp2, kAc3, kMp2}, 2},
                      Changing{"codec_by_turns_ts", "ts", true, Alternating(), 2},
                      Changing{"codec_by_turns_mpg", "mpg", true, Alternating(), 2},
                      Changing{"codec_by_turns_large_ts", "ts", true, Alternating(), 2, "640x360"},
                      Changing{"codec_by_turns_large_mpg", "mpg", true, Alternating(30), 2, "640x360"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
