// Raw AAC (ADTS) files get their length from the frames themselves, not from
// a bit rate guessed over the first frames: a quiet start or a long file is
// listed with its true duration.
#include "frame/GetAVFileInfo.h"

#include "medialib/FormatRegistry.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <string>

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
