// The protocol over a whole run, and the stop, continue and kill signals the
// queue sends at any moment.
#include "engine/tests/EngineFixtures.h"
#include "engine/tests/KovexProcess.h"
#include "engine/tests/MediaProbe.h"

#include "tests/fixtures/FixtureGen.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>

using namespace mvx::test;

namespace {

// Generates a 640x360 MP4 of the given length in the scratch folder; the result is empty if
// generation fails.
std::string MakeInput(const std::string& name, int seconds)
{
    const std::string p = ScratchDir() + "/" + name;
    return MakeFixture("mp4", p, {"-t", std::to_string(seconds), "-s", "640x360"}) ? p : std::string();
}

std::string LongInput()
{
    // Made once per process and shared by the protocol and kill tests.
    static const std::string path = MakeInput("long.mp4", 12);
    return path;
}

// Long enough that the engine is still converting through three stops and
// continues: the 12-second clip converts in a few tenths of a second.
constexpr int kPausableSeconds = 60;

std::string PausableInput()
{
    static const std::string path = MakeInput("pausable.mp4", kPausableSeconds);
    return path;
}

// With "-@", every stdout line is 1 to 500 characters long. A line is either a "|Time>>> " line
// whose seconds never decrease, or a status line containing "frame=".
TEST(Protocol, TimeAndStatusLinesAndTheFinalLine)
{
    const std::string target = ScratchDir() + "/proto.avi";
    const KovexResult r = RunKovex({"-@", "-y", "-t", "0.00", "-i", LongInput(), target});
    ASSERT_EQ(r.exitCode, 0) << r.ErrText();
    int timeLines = 0, statusLines = 0;
    double last = -1;
    for (const auto& line : r.out) {
        EXPECT_GE(line.size(), 1u);
        EXPECT_LE(line.size(), 500u);
        if (line.rfind("|Time>>> ", 0) == 0) {
            // 9 is the length of the "|Time>>> " prefix, so atof reads the seconds that follow it.
            const double t = std::atof(line.c_str() + 9);
            EXPECT_GE(t, last);
            last = t;
            ++timeLines;
        } else {
            EXPECT_NE(line.find("frame="), std::string::npos) << line;
            ++statusLines;
        }
    }
    // The last time line reports the whole 12-second input.
    EXPECT_NEAR(last, 12.0, 0.05);
    EXPECT_GE(timeLines, 2);
    EXPECT_GE(statusLines, 1);
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.back(), "kovex success.");

    // Without "-@" no time lines are written.
    const KovexResult quiet = RunKovex({"-y", "-t", "0.00", "-i", EngineInput("wav"), ScratchDir() + "/q.mp3"});
    ASSERT_EQ(quiet.exitCode, 0);
    for (const auto& line : quiet.out)
        EXPECT_NE(line.rfind("|Time>>> ", 0), 0u);
}

TEST(Signals, StopAndContinueLeaveACorrectTarget)
{
    const std::string target = ScratchDir() + "/paused.mp4";
    KovexProcess p;
    ASSERT_TRUE(p.Start({"-@", "-y", "-threads", "2", "-t", "0.00", "-i", PausableInput(), target}));
    // Signals are sent only once the first time line shows the engine is converting.
    ASSERT_TRUE(p.WaitForOutLine("|Time>>> ", 20000));
    for (int i = 0; i < 3; ++i) {
        // Three rounds of stop and continue; each round waits until the process is seen stopped,
        // or running again, before going on.
        p.Signal(SIGSTOP);
        ASSERT_TRUE(WaitForStopped(p.Pid(), true, 10000)) << "the engine did not stop";
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // stays stopped a while
        p.Signal(SIGCONT);
        ASSERT_TRUE(WaitForStopped(p.Pid(), false, 10000)) << "the engine did not continue";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const KovexResult r = p.Wait();
    ASSERT_EQ(r.exitCode, 0) << r.ErrText();
    const ProbedMedia m = ProbeMedia(target);
    ASSERT_NE(m.Find("video"), nullptr);
    // The allowance is two pictures at 25 a second, plus a little rounding.
    EXPECT_NEAR(m.Find("video")->seconds, kPausableSeconds, 2.0 / 25 + 0.001);
    ASSERT_NE(m.Find("audio"), nullptr);
    EXPECT_NEAR(m.Find("audio")->seconds, kPausableSeconds, 0.1);
}

TEST(Signals, KillLeavesAPartialTarget)
{
    const std::string target = ScratchDir() + "/killed.mpg";
    KovexProcess p;
    ASSERT_TRUE(p.Start({"-@", "-y", "-t", "0.00", "-i", LongInput(), target}));
    ASSERT_TRUE(p.WaitForOutLine("|Time>>> ", 20000));
    // Killed once the first time line shows conversion has started, with no chance to finish the
    // target.
    p.Signal(SIGKILL);
    const KovexResult r = p.Wait();
    EXPECT_EQ(r.signal, SIGKILL);
    struct stat info {};
    // The target must already exist on disk, even though it is incomplete.
    EXPECT_EQ(stat(target.c_str(), &info), 0);
}

} // namespace
