// Transport streams whose sound or pictures start seconds after the other
// stream: the media library's first look at the file ends before such a
// stream's first packet, so its sample rate or picture size is not known
// then. The stream is listed with its settings and converted in its place,
// the list's length is the whole file's, and every mark stays at its second.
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
constexpr double kMarkTolerance = 0.04;

struct Late {
    const char* name;
    double seconds;
    double soundAt = 0;     // where the sound starts
    double picturesAt = 0;  // where the pictures start
};

void PrintTo(const Late& c, std::ostream* os) { *os << c.name; }

std::string Text(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

// The whole seconds from `from` on: a mark at each of them.
std::vector<double> MarksFrom(double from, double seconds)
{
    std::vector<double> marks;
    for (int k = 1; k < seconds; ++k)
        if (k >= from)
            marks.push_back(k);
    return marks;
}

class LateStream : public ::testing::TestWithParam<Late> {};

TEST_P(LateStream, IsListedAndConvertedInItsPlace)
{
    const Late& c = GetParam();
    const std::string input = ScratchDir() + "/" + c.name + ".ts";
    ASSERT_TRUE(MakeFixture("ts", input,
                            {"-t", Text(c.seconds), "-s", "160x120", "-marks", "-adelay", Text(c.soundAt), "-vdelay",
                             Text(c.picturesAt)}));

    _QVOFileInfo info;
    ASSERT_TRUE(mvx::ProbeInProcess(input, info));
    const double listed = ListedSeconds(info);
    EXPECT_NEAR(listed, c.seconds, kLengthTolerance);
    ASSERT_EQ(info.audioStreams.size(), 1u);
    EXPECT_EQ(info.audioStreams[0].codec, "mp2");
    EXPECT_EQ(info.audioStreams[0].sampleRate, 44100);
    EXPECT_EQ(info.audioStreams[0].channels, 2);
    EXPECT_GT(info.audioStreams[0].bitRate, 0) << "the bit rate the sound's own frames tell";
    ASSERT_EQ(info.videoStreams.size(), 1u);
    EXPECT_EQ(info.videoStreams[0].width, 160);
    EXPECT_EQ(info.videoStreams[0].height, 120);

    const std::string target = ScratchDir() + "/" + c.name + ".mp4";
    const KovexResult r = RunKovex({"-@", "-y", "-t", "0.00", "-i", input, target});
    ASSERT_EQ(r.exitCode, 0) << r.ErrText();
    const SyncMarks m = MeasureSync(target);
    ASSERT_TRUE(m.opened);
    ASSERT_TRUE(m.video.present);
    ASSERT_TRUE(m.audio.present);
    EXPECT_NEAR(m.video.Length(), listed, kLengthTolerance);
    EXPECT_NEAR(m.audio.Length(), listed, kLengthTolerance);
    ExpectMarksAt(m.flashes, MarksFrom(c.picturesAt, c.seconds), kMarkTolerance, "flash");
    ExpectMarksAt(m.bursts, MarksFrom(c.soundAt, c.seconds), kMarkTolerance, "burst");
}

// Pictures start between two marks: the first picture is held from the
// start, and a mark there would merge with it.
INSTANTIATE_TEST_SUITE_P(
    Starts, LateStream,
    ::testing::Values(Late{"sound_10s_late", 15, 10, 0}, Late{"sound_30s_late", 35, 30, 0},
                      Late{"pictures_5s_late", 12, 0, 5.5}, Late{"pictures_10s_late", 15, 0, 10.5},
                      Late{"pictures_20s_late", 25, 0, 20.5}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
