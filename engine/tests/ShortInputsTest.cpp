// Inputs at the edges: a PSP thumbnail of a clip no longer than the time the
// queue asks for, a file no format recognises, and sources that hold less
// than they claim.
#include "engine/tests/EngineFixtures.h"
#include "engine/tests/KovexProcess.h"
#include "engine/tests/MediaProbe.h"
#include "tests/fixtures/FixtureGen.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace mvx::test;

namespace {

TEST(ShortInputs, ThumbnailOfAShortClipComesFromInsideIt)
{
    const std::string dir = ScratchDir();
    for (const char* seconds : {"3", "2", "0.6"}) {
        SCOPED_TRACE(seconds);
        const std::string clip = dir + "/short-" + seconds + ".mp4";
        ASSERT_TRUE(MakeFixture("mp4", clip, {"-t", seconds, "-s", "176x144"}));
        const std::string thumb = dir + "/short-" + seconds + ".THM";
        // The queue asks for the picture at 3 s into a clip that starts at 0.
        const KovexResult r = RunKovex({"-@", "-y", "-ifo", "-ss", "3.00", "-i", clip, "-f", "singlejpeg",
                                        "-vframes", "1", "-s", "160x120", "-an", thumb});
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        const ProbedMedia pic = ProbeMedia(thumb);
        ASSERT_NE(pic.Find("video"), nullptr);
        EXPECT_EQ(pic.Find("video")->width, 160);
    }
}

TEST(ShortInputs, UnrecognisedInputSaysSo)
{
    const std::string path = ScratchDir() + "/noise.bin";
    std::ofstream(path) << std::string(5000, '\x17');
    const KovexResult r = RunKovex({"-@", "-y", "-t", "0.00", "-i", path, ScratchDir() + "/out.avi"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.HasErr("|Error>>> ", "format not recognised")) << r.ErrText();
    EXPECT_EQ(r.ErrText().find("No such device"), std::string::npos) << r.ErrText();
}

// The picture data of a transport stream's first stream (the generator's
// video, on the muxer's first stream id) wiped behind each packet header, so
// the picture size can be found nowhere.
std::string WithoutPictureData(std::string ts)
{
    constexpr size_t kPacket = 188;
    for (size_t at = 0; at + kPacket <= ts.size(); at += kPacket) {
        auto* p = reinterpret_cast<unsigned char*>(&ts[at]);
        const int pid = ((p[1] & 0x1F) << 8) | p[2];
        if (p[0] != 0x47 || pid != 0x100 || !(p[3] & 0x10))
            continue;
        size_t payload = 4;
        if (p[3] & 0x20)
            payload += 1 + p[4];
        if ((p[1] & 0x40) && payload + 9 <= kPacket && p[payload] == 0 && p[payload + 1] == 0 && p[payload + 2] == 1)
            payload += 9 + p[payload + 8];  // the packet header with its timestamps stays
        for (size_t i = payload; i < kPacket; ++i)
            p[i] = 0xFF;
    }
    return ts;
}

// A source cut off in the middle, or one whose pictures cannot be used,
// still converts what it holds, with exit 0 as before, and says in one
// warning line per stream how far the target got against how long it should be.
TEST(ShortInputs, ShortTargetsSaySo)
{
    const std::string dir = ScratchDir();
    const std::string mkv = dir + "/whole.mkv", mp4 = dir + "/whole.mp4", ts = dir + "/whole.ts";
    ASSERT_TRUE(MakeFixture("mkv", mkv, {"-t", "4", "-s", "160x120"}));
    ASSERT_TRUE(MakeFixture("mp4", mp4, {"-t", "4", "-s", "160x120", "-faststart"}));
    ASSERT_TRUE(MakeFixture("ts", ts, {"-t", "4", "-s", "160x120"}));
    const std::string mkvData = ReadFile(mkv), mp4Data = ReadFile(mp4);
    WriteFile(dir + "/cut.mkv", mkvData.substr(0, mkvData.size() / 2));
    WriteFile(dir + "/cut.mp4", mp4Data.substr(0, mp4Data.size() / 2));
    WriteFile(dir + "/blind.ts", WithoutPictureData(ReadFile(ts)));

    struct {
        std::string input;
        std::vector<std::string> warnings;  // each a warning line's words
        bool video;                         // the target holds pictures
    } cases[] = {
        {dir + "/cut.mkv", {"video stream #0", "audio stream #1"}, true},
        {dir + "/cut.mp4", {"video stream #0", "audio stream #1"}, true},
        {dir + "/blind.ts", {"video stream #0 is left out", "picture size cannot be read"}, false},
        {mkv, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const std::string target = dir + "/out.mp4";
        const KovexResult r = RunKovex({"-@", "-y", "-t", "0.00", "-i", c.input, target});
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        int warnings = 0;
        for (const auto& line : r.err)
            warnings += line.rfind("|Warning>>> ", 0) == 0;
        for (const std::string& words : c.warnings) {
            EXPECT_TRUE(r.HasErr("|Warning>>> ", words)) << r.ErrText();
            EXPECT_TRUE(r.HasErr("|Warning>>> ", "of the 4.00 s expected")) << r.ErrText();
        }
        EXPECT_EQ(warnings, c.video ? int(c.warnings.size()) : 1) << r.ErrText();
        const ProbedMedia m = ProbeMedia(target);
        EXPECT_EQ(m.Find("video") != nullptr, c.video);
        ASSERT_NE(m.Find("audio"), nullptr);
    }
}

} // namespace
