// The length a file is listed with. Raw AAC (ADTS) files get theirs from the
// frames themselves, not from a bit rate guessed over the first frames: a
// quiet start or a long file is listed with its true duration. Program and
// transport streams joined from recordings are as long as all their parts.
#include "frame/GetAVFileInfo.h"

#include "medialib/FormatRegistry.h"
#include "medialib/MediaOpen.h"
#include "tests/fixtures/FixtureGen.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One ADTS frame of `length` bytes (header included, no CRC), mono AAC LC,
// with a silent payload: only the headers matter to the length.
std::string AdtsFrame(int length, int rateIndex)
{
    std::string f(static_cast<size_t>(length), '\0');
    f[0] = char(0xFF);
    f[1] = char(0xF1);
    f[2] = char((1 << 6) | (rateIndex << 2));
    f[3] = char((1 << 6) | ((length >> 11) & 0x03));
    f[4] = char((length >> 3) & 0xFF);
    f[5] = char(((length & 0x07) << 5) | 0x1F);
    f[6] = char(0xFC);
    return f;
}

} // namespace

TEST(ProbeDuration, RawAacCountsEveryFrame)
{
    mvx::av_register_all();
    mvx::test::TempDir dir;
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> runs;  // (frames, bytes per frame)
        int rateIndex;
        int hours, minutes, seconds;
    } cases[] = {
        // 100 near-empty frames, then 1000 full ones, at 44100 Hz: 25.5 s.
        {"quiet-start.aac", {{100, 10}, {1000, 400}}, 4, 0, 0, 25},
        // 29106 frames at 8000 Hz: 3725.57 s.
        {"long.aac", {{29106, 8}}, 11, 1, 2, 5},
    };
    for (const auto& c : cases) {
        std::string data;
        for (const auto& [frames, bytes] : c.runs)
            for (int i = 0; i < frames; ++i)
                data += AdtsFrame(bytes, c.rateIndex);
        const std::string path = dir / c.name;
        ASSERT_TRUE(mvx::test::WriteFile(path, data));
        _QVOFileInfo info;
        ASSERT_TRUE(GetAVFileInfo(wxString::FromUTF8(path), info)) << c.name;
        EXPECT_EQ(info.hours, c.hours) << c.name;
        EXPECT_EQ(info.minutes, c.minutes) << c.name;
        EXPECT_EQ(info.seconds, c.seconds) << c.name;
    }
}

namespace {

double ProbedSeconds(const _QVOFileInfo& info)
{
    return info.hours * 3600.0 + info.minutes * 60.0 + info.seconds + info.microseconds / 1e6;
}

} // namespace

// Recordings put end to end as `cat` does, each part's clock starting
// again, were listed with the length of their first part: the trim range
// ended there and the row's progress ran past its length.
TEST(ProbeDuration, JoinedRecordingsAreAsLongAsAllTheirParts)
{
    mvx::test::TempDir dir;
    const struct {
        const char* kind;
        std::vector<std::string> parts;
        double seconds;
    } cases[] = {
        {"mpg", {"2", "2", "2"}, 6}, {"mpg", {"2", "3", "2"}, 7},
        {"ts", {"2", "2", "2"}, 6},  {"ts", {"2", "3", "2"}, 7},
        {"mpg", {"30", "1"}, 31}, {"ts", {"30", "1"}, 31},
    };
    for (const auto& c : cases) {
        const std::string path = dir / (std::string("joined-") + std::to_string(c.parts.size()) + "-" +
                                        std::to_string(int(c.seconds)) + "." + c.kind);
        SCOPED_TRACE(path);
        ASSERT_TRUE(mvx::test::MakeJoinedFixture(c.kind, path, c.parts, {"-s", "160x120"}));
        _QVOFileInfo info;
        ASSERT_TRUE(GetAVFileInfo(wxString::FromUTF8(path), info));
        EXPECT_NEAR(ProbedSeconds(info), c.seconds, 0.1);
        EXPECT_EQ(info.videoStreams.size(), 1u);
        EXPECT_EQ(info.audioStreams.size(), 1u);
    }
}

// A program or transport stream made in one piece keeps the media library's
// own estimate of its length, to the microsecond.
TEST(ProbeDuration, PlainProgramAndTransportStreamsKeepTheLibrarysLength)
{
    mvx::av_register_all();
    mvx::test::TempDir dir;
    for (const char* kind : {"mpg", "ts"}) {
        const std::string path = dir / (std::string("plain.") + kind);
        SCOPED_TRACE(path);
        ASSERT_TRUE(mvx::test::MakeFixture(kind, path, {"-t", "3", "-s", "160x120"}));
        mvx::InputContextPtr ic;
        ASSERT_EQ(mvx::av_open_input_file(ic, path, nullptr, 0, nullptr), 0);
        avformat_find_stream_info(ic.get(), nullptr);
        ASSERT_NE(ic->duration, AV_NOPTS_VALUE);
        _QVOFileInfo info;
        ASSERT_TRUE(GetAVFileInfo(wxString::FromUTF8(path), info));
        const int64_t probed = (int64_t(info.hours) * 3600 + info.minutes * 60 + info.seconds) * 1000000 + info.microseconds;
        EXPECT_EQ(probed, ic->duration);
        EXPECT_NEAR(ProbedSeconds(info), 3.0, 0.1);
    }
}
