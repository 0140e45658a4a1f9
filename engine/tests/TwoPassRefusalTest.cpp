// A two-pass run whose second pass the codec library refuses (a bit rate below
// what the first pass's statistics allow) ends with an error line and exit
// code 1, alive, and leaves no pass logs behind.
#include "engine/tests/EngineFixtures.h"
#include "engine/tests/KovexProcess.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace mvx::test;

namespace {

TEST(TwoPassRefusal, TooLowABitRateFailsWithAnErrorLine)
{
    struct { const char* name; std::vector<std::string> options; } cases[] = {
        // The library's encoder, which crashes on the refusal.
        {"refused.flv", {"-vcodec", "flv", "-s", "640x480", "-b", "256", "-acodec", "mp3", "-ab", "64"}},
        // The H.264 wrapper, which refuses with an error: the bit rate is
        // what is wrong, not the picture size.
        {"refused.mp4", {"-f", "ipod", "-vcodec", "h264", "-s", "320x240", "-b", "4", "-acodec", "aac"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        const std::string target = ScratchDir() + "/" + c.name;
        std::vector<std::string> args = {"-@", "-y", "-pass", "2"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {"-t", "0.00", "-i", EngineInput("avi"), target});
        const KovexResult r = RunKovex(args, {"TMPDIR=" + tmp.Path()});
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.exitCode, 1) << r.ErrText();
        EXPECT_TRUE(r.HasErr("|Error>>> ", "too low for a second pass")) << r.ErrText();
        ASSERT_FALSE(r.err.empty());
        EXPECT_EQ(r.err.back(), "kovex failed.");
        EXPECT_FALSE(std::filesystem::exists(target));
        std::string leftovers;
        for (const auto& entry : std::filesystem::directory_iterator(tmp.Path()))
            leftovers += entry.path().filename().string() + " ";
        EXPECT_EQ(leftovers, "");
    }
}

} // namespace
