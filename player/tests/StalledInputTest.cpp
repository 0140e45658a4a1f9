// A stop ends the run within a second whatever the input does (a pipe whose
// writer stalls, or that never gets one), and an open while a run plays is
// refused instead of releasing what the run uses.
#include "player/avp.h"
#include "player/tests/PlayerFixtures.h"
#include "player/tests/PlayerHarness.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mvx::player::test {
namespace {

using Clock = std::chrono::steady_clock;

// Stops the run on another thread; the seconds it took, or -1 when it had
// not ended after `limit` seconds (`unstick` is then called, which must let
// the run end, so the test fails instead of hanging).
double TimedStop(PlayerRun& run, double limit, const std::function<void()>& unstick)
{
    const auto start = Clock::now();
    auto stopped = std::async(std::launch::async, [&run] { run.Stop(); });
    if (stopped.wait_for(std::chrono::duration<double>(limit)) == std::future_status::ready)
        return std::chrono::duration<double>(Clock::now() - start).count();
    unstick();
    stopped.wait();
    return -1;
}

class StalledInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_fifo = m_dir / "stalled.mp4";
        ASSERT_EQ(mkfifo(m_fifo.c_str(), 0600), 0);
    }

    mvx::test::TempDir m_dir;
    std::string m_fifo;
};

TEST_F(StalledInput, StopEndsARunWhoseWriterStalledMidFile)
{
    // The writer end stays open and gives the first part of a clip, then
    // nothing more.
    const int writer = open(m_fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const std::string clip = mvx::test::ReadFile(Clips().mp4);
    const size_t head = std::min<size_t>(clip.size() / 3, 40000);
    ASSERT_EQ(write(writer, clip.data(), head), ssize_t(head));

    PlayerRun run(160, 120);
    ASSERT_TRUE(run.Start(m_fifo));
    // The reader takes what there is and waits for more.
    EXPECT_TRUE(run.WaitUntil([&] {
        int unread = 0;
        return ioctl(writer, FIONREAD, &unread) == 0 && unread == 0;
    })) << "the reader did not take what the pipe held";
    EXPECT_FALSE(run.Finished());
    const double took = TimedStop(run, 1.0, [&] { close(writer); });
    EXPECT_GE(took, 0) << "the stop did not end the run within a second";
    EXPECT_LT(took, 1.0);
    close(writer);
}

TEST_F(StalledInput, StopEndsARunOnAPipeThatNeverGetsAWriter)
{
    PlayerRun run(160, 120);
    ASSERT_TRUE(run.Start(m_fifo));
    // The run gets going, or finds no input and ends by itself.
    ASSERT_TRUE(run.WaitUntil([&] { return run.Callbacks() >= 3 || run.Finished(); }));
    const double took = TimedStop(run, 1.0, [&] {
        // A writer that comes and goes ends a reader waiting for one.
        const int w = open(m_fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (w >= 0)
            close(w);
    });
    EXPECT_GE(took, 0) << "the stop did not end the run within a second";
    EXPECT_LT(took, 1.0);
}

TEST(SecondOpen, IsRefusedWhileARunPlaysAndTheRunGoesOn)
{
    PlayerRun run(160, 120);
    ASSERT_TRUE(run.Start(Clips().mp4));
    ASSERT_TRUE(run.WaitUntil([] { return avp_get_cur_pos() > 0.2; }));
    EXPECT_EQ(avp_open(Clips().wav.c_str()), 0);
    // The run still plays its own file: its position moves on.
    const double before = avp_get_cur_pos();
    EXPECT_TRUE(run.WaitUntil([&] { return avp_get_cur_pos() > before + 0.2; }));
    EXPECT_GT(avp_get_length(), 3.0);
    EXPECT_FALSE(run.Finished());
    run.Stop();
    EXPECT_EQ(run.RunResult(), 1);

    // Once the run has ended the player opens the next file as usual.
    PlayerRun next(160, 120);
    ASSERT_TRUE(next.Start(Clips().wav));
    EXPECT_TRUE(next.WaitUntil([] { return avp_get_cur_pos() > 0.2; }));
}

} // namespace
} // namespace mvx::player::test
