// The whole player process held up (a busy or swapping machine, a paused
// virtual machine: every thread stops while the clock goes on) counts like a
// pause: the position goes on from where it was without a step back, and the
// sound and the picture are together again at once.
#include "player/tests/ProbeReports.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>

namespace mvx::player::test {
namespace {

const ProbeSource kSources[] = {
    {"sound and picture", "mp4", {"-r", "25"}, true},
    {"picture only", "avi", {"-an"}, false},
    {"sound only", "wav", {}, false},
};

constexpr double kHoldSeconds = 1.5;

TEST(ProcessHold, CountsLikeAPauseWithSoundAndPictureInStep)
{
    mvx::test::TempDir dir;
    for (const ProbeSource& source : kSources) {
        SCOPED_TRACE(source.what);
        const std::string clip = dir / (std::string("clip.") + source.kind);
        ASSERT_TRUE(MakeProbeClip(source, 6, clip));
        ProbeRun reports;
        ASSERT_TRUE(reports.Start(dir, clip));

        ASSERT_TRUE(reports.ReadUntil([](const Report& r) { return r.position > 1.5; }))
            << reports.Log();
        const double stopped = NowSeconds();
        ASSERT_EQ(kill(reports.Pid(), SIGSTOP), 0);
        ASSERT_TRUE(mvx::test::WaitForStopped(reports.Pid(), true, 10000));
        std::this_thread::sleep_for(std::chrono::duration<double>(kHoldSeconds));
        const double resumed = NowSeconds();
        ASSERT_EQ(kill(reports.Pid(), SIGCONT), 0);
        ASSERT_TRUE(reports.ReadUntil([&](const Report& r) { return r.at > resumed + 2.0; }))
            << reports.Log();

        const std::string said = reports.Said(stopped - 0.1, resumed + 0.3);
        EXPECT_LE(reports.WorstStepBack(), 0.002) << said;

        // Nothing was played while held: the position goes on from where it
        // was, at most a few refreshes on.
        const Report& after = reports.At(resumed);
        ASSERT_GT(after.at, reports.all.front().at);
        const double before = (&after - 1)->position;
        EXPECT_LT(after.position - before, 0.5) << said;

        // From a second after the hold on: real speed, and the sound with
        // the picture within a frame or two.
        ExpectRealSpeedInStep(reports, resumed + 1.0, source.soundAndPicture, said);
    }
}

} // namespace
} // namespace mvx::player::test
