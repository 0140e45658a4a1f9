// Sound-only files at sample rates far below what sound devices are made
// for (and a header that claims 1 Hz) play, and a stop ends their run at
// once. Each plays in the player stand-in, a process of its own, so that a
// run that never ends fails the test instead of holding it.
#include "player/tests/PlayerFixtures.h"
#include "player/tests/ProbeReports.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

namespace mvx::player::test {
namespace {

struct LowRate {
    const char* what;
    int rate;         // the rate the samples were made for
    int claimedRate;  // the rate the header names (0: the same)
};

const LowRate kRates[] = {
    {"1000 Hz", 1000, 0},
    {"2000 Hz", 2000, 0},
    {"4000 Hz", 4000, 0},
    {"a header that claims 1 Hz", 1000, 1},
};

// Far beyond what playing half a second or a stop takes, so that only a
// run that does not play or hangs fails.
constexpr int kEndsWithinMs = 15000;

TEST(LowSampleRates, PlayAndEndOnStop)
{
    mvx::test::TempDir dir;
    for (const LowRate& low : kRates) {
        SCOPED_TRACE(low.what);
        const std::string clip = dir / (std::to_string(low.rate) + "-" + std::to_string(low.claimedRate) + ".wav");
        ASSERT_TRUE(WriteToneWav(clip, 1, low.rate, 2.0, low.claimedRate));
        ProbeRun reports;
        ASSERT_TRUE(reports.Start(dir, clip));

        const double giveUp = NowSeconds() + kEndsWithinMs / 1000.0;
        ASSERT_TRUE(reports.ReadUntil([&](const Report& r) { return r.position > 0.5 || r.at > giveUp; }))
            << reports.Log();
        EXPECT_GT(reports.all.back().position, 0.5) << "the position did not advance\n" << reports.Log();

        ASSERT_EQ(kill(reports.Pid(), SIGTERM), 0);
        int status = 0;
        if (!reports.Wait(kEndsWithinMs, status)) {
            ADD_FAILURE() << "the stop did not end the run\n" << reports.Log();
            continue;  // the stand-in is killed
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << reports.Log();
    }
}

} // namespace
} // namespace mvx::player::test
