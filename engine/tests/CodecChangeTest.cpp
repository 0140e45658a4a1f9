// Joined recordings whose middle part carries its sound or its pictures in
// another codec, as broadcasts switch between MP2 and AC-3 sound or between
// MPEG-2 and H.264 pictures. Every part is converted in its place: the
// listed length is the length written, every mark stays at its second, and
// a start point in the middle part reads it in its own codec.
#include "engine/tests/EngineFixtures.h"
#include "engine/tests/KovexProcess.h"
#include "engine/tests/SyncProbe.h"
#include "frame/GetAVFileInfo.h"
#include "tests/fixtures/FixtureGen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

using namespace mvx::test;

namespace {

constexpr double kLengthTolerance = 0.1;
constexpr double kMarkTolerance = 0.045;
constexpr int kPartSeconds = 3;

struct CodecCase {
    const char* name;
    const char* kind;
    // The middle part's generator options; the outer parts use the kind's own codecs.
    std::vector<std::string> middle;
};

void PrintTo(const CodecCase& c, std::ostream* os) { *os << c.name; }

std::string MakeInput(const CodecCase& c)
{
    std::vector<std::vector<std::string>> parts;
    for (int i = 0; i < 3; ++i) {
        parts.push_back({"-t", std::to_string(kPartSeconds), "-s", "160x120", "-marks"});
        if (i == 1)
            parts.back().insert(parts.back().end(), c.middle.begin(), c.middle.end());
    }
    const std::string path = ScratchDir() + "/" + c.name + "." + c.kind;
    return JoinFixtures(c.kind, path, parts) ? path : std::string();
}

class CodecChange : public ::testing::TestWithParam<CodecCase> {};

TEST_P(CodecChange, TheMiddlePartIsConvertedInStep)
{
    const CodecCase& c = GetParam();
    const std::string input = MakeInput(c);
    ASSERT_FALSE(input.empty());
    const double whole = 3.0 * kPartSeconds;
    _QVOFileInfo info;
    ASSERT_TRUE(mvx::ProbeInProcess(input, info));
    const double listed = ListedSeconds(info);
    EXPECT_NEAR(listed, whole, kLengthTolerance);

    // The whole file, and a start point in the middle part, read from there
    // in its own codec.
    const struct { const char* name; double from, length; } runs[] = {{"whole", 0, listed}, {"from 4.5 s", 4.5, 3}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        const std::string target = ScratchDir() + "/" + c.name + ".mp4";
        char from[16], length[16];
        std::snprintf(from, sizeof from, "%.2f", run.from);
        std::snprintf(length, sizeof length, "%.2f", run.from > 0 ? run.length : 0.0);
        const KovexResult r = RunKovex({"-@", "-y", "-ss", from, "-t", length, "-i", input, target});
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        const SyncMarks m = MeasureSync(target);
        ASSERT_TRUE(m.opened);
        ASSERT_TRUE(m.video.present);
        ASSERT_TRUE(m.audio.present);
        EXPECT_NEAR(m.video.Length(), run.length, kLengthTolerance);
        EXPECT_NEAR(m.audio.Length(), run.length, kLengthTolerance);
        std::vector<double> marks;
        for (int part = 0; part < 3; ++part)
            for (int k = 1; k < kPartSeconds; ++k) {
                const double t = part * kPartSeconds + k;
                if (t > run.from && t < run.from + run.length)
                    marks.push_back(t - run.from);
            }
        ExpectMarksAt(m.flashes, marks, kMarkTolerance, "flash");
        ExpectMarksAt(m.bursts, marks, kMarkTolerance, "burst");
    }
}

const std::vector<std::string> kAc3 = {"-acodec", "ac3"};
const std::vector<std::string> kH264 = {"-vcodec", "libx264"};
const std::vector<std::string> kBoth = {"-vcodec", "libx264", "-acodec", "ac3"};
const std::vector<std::string> kBothLarger = {"-vcodec", "libx264", "-acodec", "ac3", "-s", "320x240", "-ar", "48000"};

INSTANTIATE_TEST_SUITE_P(
    Codecs, CodecChange,
    ::testing::Values(CodecCase{"ts_ac3_between_mp2", "ts", kAc3}, CodecCase{"mpg_ac3_between_mp2", "mpg", kAc3},
                      CodecCase{"ts_h264_between_mpeg2", "ts", kH264},
                      CodecCase{"mpg_h264_between_mpeg2", "mpg", kH264},
                      // Both codecs change on the same packet numbers: the
                      // input's reader finds nothing of the middle part.
                      CodecCase{"ts_both", "ts", kBoth},
                      // Both codecs change, with the pictures' size and the sound's rate.
                      CodecCase{"mpg_both_larger", "mpg", kBothLarger}, CodecCase{"ts_both_larger", "ts", kBothLarger}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
