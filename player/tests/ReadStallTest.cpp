// A read that stalls for a while and then goes on (a network share's
// hiccup, a pipe whose writer pauses) is waited out like a pause: the
// position stands while nothing comes, goes on from there without a step
// back or a skip, and the sound is with the picture again at once.
#include "player/tests/ProbeReports.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mvx::player::test {
namespace {

// Feeds a pipe from a thread: the first `head` bytes at once, the rest
// once told to go on. It holds the pipe's read end as well, so opening never
// waits for a reader and a reader that has gone never raises SIGPIPE; it
// gives up when destroyed. The test's thread makes it, tells it to go on
// and finishes it; its own thread writes; the flags between them are atomics.
class StallingWriter {
public:
    StallingWriter(const std::string& fifo, std::string bytes, size_t head)
        : m_fd(open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC)), m_bytes(std::move(bytes))
    {
        m_thread = std::thread([this, head] {
            m_ok = m_fd >= 0 && Write(0, head) && WaitToGoOn() && Write(head, m_bytes.size());
        });
    }
    ~StallingWriter()
    {
        m_quit = true;
        Finish();
    }
    void GoOn() { m_goOn = true; }
    // Waits until everything is written and closes the pipe (the reader
    // meets the end of the file); false when not all could be written.
    bool Finish()
    {
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
        return m_ok;
    }

private:
    bool Write(size_t from, size_t to)
    {
        while (from < to && !m_quit.load()) {
            const ssize_t n = write(m_fd, m_bytes.data() + from, to - from);
            if (n > 0)
                from += static_cast<size_t>(n);
            else if (n < 0 && errno != EAGAIN)
                return false;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return from == to;
    }
    bool WaitToGoOn()
    {
        while (!m_goOn.load() && !m_quit.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return m_goOn.load();
    }

    int m_fd;
    const std::string m_bytes;
    std::atomic<bool> m_goOn{false};
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_ok{false};
    std::thread m_thread;
};

const ProbeSource kSources[] = {
    {"sound and picture", "ts", {"-r", "25"}, true},
    {"picture only", "mkv", {"-an", "-r", "30"}, false},
};

constexpr int kClipSeconds = 10;
// The part written before the stall; the file's first seconds are what the
// player reads to learn the streams, so the stall comes well after them.
constexpr double kHeadShare = 0.6;
constexpr double kStallSeconds = 2.0;

TEST(ReadStall, IsWaitedOutWithoutAStepBackOrASkip)
{
    mvx::test::TempDir dir;
    for (const ProbeSource& source : kSources) {
        SCOPED_TRACE(source.what);
        const std::string clip = dir / (std::string("clip.") + source.kind);
        ASSERT_TRUE(MakeProbeClip(source, kClipSeconds, clip));
        const std::string bytes = mvx::test::ReadFile(clip);
        const size_t head = static_cast<size_t>(bytes.size() * kHeadShare);

        const std::string fifo = dir / (std::string("stalling.") + source.kind);
        unlink(fifo.c_str());
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // The writer gives the head, waits to be told, then gives the rest.
        StallingWriter writer(fifo, bytes, head);

        ProbeRun reports;
        ASSERT_TRUE(reports.Start(dir, fifo));
        ASSERT_TRUE(reports.ReadUntil([](const Report& r) { return r.position > 1.0; })) << reports.Log();
        // The head holds about kHeadShare of the clip's time; the rest is
        // given once the player has gone without for kStallSeconds.
        const double headEnds = reports.all.back().at + kClipSeconds * kHeadShare - 1.0;
        ASSERT_TRUE(reports.ReadUntil([&](const Report& r) { return r.at > headEnds + kStallSeconds; }))
            << reports.Log();
        const double resumed = NowSeconds();
        writer.GoOn();
        ASSERT_TRUE(reports.ReadUntil([&](const Report& r) { return r.at > resumed + 2.5; })) << reports.Log();
        EXPECT_TRUE(writer.Finish());

        const std::string said = reports.Said(headEnds - 1.0, resumed + 0.5);
        EXPECT_LE(reports.WorstStepBack(), 0.002) << said;

        // While nothing came the position stood (the last second of the
        // stall), and the playing went on from there.
        EXPECT_LT(reports.At(resumed).position - reports.At(resumed - 1.0).position, 0.1) << said;
        EXPECT_LT(reports.At(resumed + 0.5).position - reports.At(resumed).position, 0.7) << said;

        // From a second after the stall on: real speed, and the sound with
        // the picture within a frame or two.
        ExpectRealSpeedInStep(reports, resumed + 1.0, source.soundAndPicture, said);
    }
}

} // namespace
} // namespace mvx::player::test
