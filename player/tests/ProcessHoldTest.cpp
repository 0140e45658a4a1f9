// The whole player process held up (a busy or swapping machine, a paused
// virtual machine: every thread stops while the clock goes on) counts like a
// pause: the position goes on from where it was without a step back, and the
// sound and the picture are together again at once.
#include "tests/fixtures/FixtureGen.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mvx::player::test {
namespace {

using Clock = std::chrono::steady_clock;

// One line of the stand-in's report.
struct Report {
    double at = 0;  // monotonic seconds
    double position = 0;
    double sound = 0;
    double picture = 0;
    int restarts = 0;
};

// Reads the stand-in's reports from a pipe.
class Reports {
public:
    explicit Reports(int fd) : m_fd(fd) {}
    ~Reports() { close(m_fd); }

    // Reads until `done` holds for a report; false when the stand-in ends or
    // stays silent for 20 s first.
    template <class Done>
    bool ReadUntil(Done done)
    {
        for (;;) {
            size_t end;
            while ((end = m_pending.find('\n')) != std::string::npos) {
                const std::string line = m_pending.substr(0, end);
                m_pending.erase(0, end + 1);
                std::istringstream in(line);
                Report r;
                long long us = 0;
                if (!(in >> us >> r.position >> r.sound >> r.picture >> r.restarts))
                    return false;  // "end"
                r.at = us / 1e6;
                all.push_back(r);
                if (done(r))
                    return true;
            }
            // The child's stop and continue may reach this process as a
            // signal (a handler for child events that other code set up).
            pollfd p{m_fd, POLLIN, 0};
            const int ready = poll(&p, 1, 20000);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return false;
            char buffer[4096];
            const ssize_t n = read(m_fd, buffer, sizeof buffer);
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (n <= 0)
                return false;
            m_pending.append(buffer, static_cast<size_t>(n));
        }
    }

    std::vector<Report> all;

private:
    int m_fd;
    std::string m_pending;
};

double Seconds(Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

struct Source {
    const char* what;
    const char* kind;
    std::vector<std::string> options;
    bool soundAndPicture;
};

const Source kSources[] = {
    {"sound and picture", "mp4", {"-r", "25"}, true},
    {"picture only", "avi", {"-an"}, false},
    {"sound only", "wav", {}, false},
};

constexpr double kHoldSeconds = 1.5;

TEST(ProcessHold, CountsLikeAPauseWithSoundAndPictureInStep)
{
    mvx::test::TempDir dir;
    for (const Source& source : kSources) {
        SCOPED_TRACE(source.what);
        const std::string clip = dir / (std::string("clip.") + source.kind);
        std::vector<std::string> options = {"-t", "6", "-s", "160x120"};
        options.insert(options.end(), source.options.begin(), source.options.end());
        ASSERT_TRUE(mvx::test::MakeFixture(source.kind, clip, options));
        const std::string fifo = dir / "reports";
        unlink(fifo.c_str());
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        Reports reports(fd);
        mvx::test::ChildProcess probe;
        ASSERT_TRUE(probe.Start({mvx::test::BuildDir() + "/testbin/mvx_player_probe", clip, fifo}, dir.Path(),
                                dir / "probe.log"));

        ASSERT_TRUE(reports.ReadUntil([](const Report& r) { return r.position > 1.5; }))
            << mvx::test::ReadFile(dir / "probe.log");
        const double stopped = Seconds(Clock::now());
        ASSERT_EQ(kill(probe.Pid(), SIGSTOP), 0);
        ASSERT_TRUE(mvx::test::WaitForStopped(probe.Pid(), true, 10000));
        std::this_thread::sleep_for(std::chrono::duration<double>(kHoldSeconds));
        const double resumed = Seconds(Clock::now());
        ASSERT_EQ(kill(probe.Pid(), SIGCONT), 0);
        ASSERT_TRUE(reports.ReadUntil([&](const Report& r) { return r.at > resumed + 2.0; }))
            << mvx::test::ReadFile(dir / "probe.log");

        // What the reports around the hold said, for the messages.
        std::ostringstream said;
        for (const Report& r : reports.all)
            if (r.at > stopped - 0.1 && r.at < resumed + 0.3)
                said << r.at - resumed << " s: position " << r.position << ", sound " << r.sound
                     << ", picture " << r.picture << ", timing restarts " << r.restarts << "\n";

        double stepBack = 0;
        for (size_t i = 1; i < reports.all.size(); ++i)
            stepBack = std::max(stepBack, reports.all[i - 1].position - reports.all[i].position);
        EXPECT_LE(stepBack, 0.002) << said.str();

        // Nothing was played while held: the position goes on from where it
        // was, at most a few refreshes on.
        const auto after = std::find_if(reports.all.begin(), reports.all.end(),
                                        [&](const Report& r) { return r.at >= resumed; });
        ASSERT_TRUE(after != reports.all.begin() && after != reports.all.end());
        const double before = std::prev(after)->position;
        EXPECT_LT(after->position - before, 0.5) << said.str();

        // From a second after the hold on: real speed, and the sound with
        // the picture within a frame or two.
        std::vector<Report> settled;
        for (const Report& r : reports.all)
            if (r.at >= resumed + 1.0)
                settled.push_back(r);
        ASSERT_GE(settled.size(), 10u);
        const double speed = (settled.back().position - settled.front().position) /
                             (settled.back().at - settled.front().at);
        EXPECT_GT(speed, 0.8) << said.str();
        EXPECT_LT(speed, 1.2) << said.str();
        if (source.soundAndPicture) {
            double apart = 0;
            for (const Report& r : settled)
                apart = std::max(apart, std::fabs(r.sound - r.picture));
            EXPECT_LT(apart, 0.08) << said.str();
        }
        probe.Stop(SIGKILL);
    }
}

} // namespace
} // namespace mvx::player::test
