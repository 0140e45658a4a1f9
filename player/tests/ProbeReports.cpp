/*
 * Collects the player probe's status lines from a named pipe and turns them into checks for
 * playback tests. Start makes the pipe in the test's directory and opens its read end before
 * launching the probe on it. ReadUntil parses each line into `all`, and Said, WorstStepBack, At
 * and SettledFrom then scan that list in the order it arrived. ExpectRealSpeedInStep turns
 * SettledFrom's summary into test expectations.
 */
#include "player/tests/ProbeReports.h"

#include "tests/fixtures/FixtureGen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mvx::player::test {

bool MakeProbeClip(const ProbeSource& source, int seconds, const std::string& path)
{
    // The fixed length and size go first, and the source's own options are appended after them.
    std::vector<std::string> options = {"-t", std::to_string(seconds), "-s", "160x120"};
    options.insert(options.end(), source.options.begin(), source.options.end());
    return mvx::test::MakeFixture(source.kind, path, options);
}

double NowSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

ProbeRun::~ProbeRun()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool ProbeRun::Start(const mvx::test::TempDir& dir, const std::string& media)
{
    const std::string fifo = dir / "reports";
    // Removes a pipe left by an earlier run in the same directory, so mkfifo does not fail because
    // the name exists.
    unlink(fifo.c_str());
    if (mkfifo(fifo.c_str(), 0600) != 0)
        return false;
    // Non-blocking, so the open returns before the probe has opened the write end.
    m_fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    m_log = dir / "probe.log";
    return m_probe.Start({mvx::test::BuildDir() + "/testbin/mvx_player_probe", media, fifo}, dir.Path(), m_log);
}

std::string ProbeRun::Log() const { return mvx::test::ReadFile(m_log); }

bool ProbeRun::ReadUntil(const std::function<bool(const Report&)>& done)
{
    for (;;) {
        size_t end;
        // Only complete lines are parsed; a partial line stays in m_pending until a later read
        // completes it.
        while ((end = m_pending.find('\n')) != std::string::npos) {
            const std::string line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            std::istringstream in(line);
            Report r;
            long long us = 0;
            // Each line holds microseconds, position, sound, picture and restarts; a line that
            // does not parse, such as the final "end", stops reading with false.
            if (!(in >> us >> r.position >> r.sound >> r.picture >> r.restarts))
                return false;  // "end"
            // For example, 1500000 microseconds becomes 1.5 s.
            r.at = us / 1e6;
            all.push_back(r);
            if (done(r))
                return true;
        }
        // The child's stop and continue may reach this process as a signal
        // (a handler for child events that other code set up).
        pollfd p{m_fd, POLLIN, 0};
        // Twenty seconds with nothing to read counts as a silent probe and gives false.
        const int ready = poll(&p, 1, 20000);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char buffer[4096];
        // A read of 0 means every writer has closed the pipe, which ends reading.
        const ssize_t n = read(m_fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)
            return false;
        m_pending.append(buffer, static_cast<size_t>(n));
    }
}

std::string ProbeRun::Said(double from, double to) const
{
    std::ostringstream said;
    for (const Report& r : all)
        if (r.at > from && r.at < to)
            said << r.at - from << " s: position " << r.position << ", sound " << r.sound << ", picture "
                 << r.picture << ", timing restarts " << r.restarts << "\n";
    return said.str();
}

double ProbeRun::WorstStepBack() const
{
    double stepBack = 0;
    for (size_t i = 1; i < all.size(); ++i)
        stepBack = std::max(stepBack, all[i - 1].position - all[i].position);
    return stepBack;
}

const Report& ProbeRun::At(double t) const
{
    const auto it = std::find_if(all.begin(), all.end(), [t](const Report& r) { return r.at >= t; });
    // Needs at least one report in `all`.
    return it == all.end() ? all.back() : *it;
}

ProbeRun::Settled ProbeRun::SettledFrom(double from) const
{
    Settled settled;
    const Report* first = nullptr;
    const Report* last = nullptr;
    for (const Report& r : all) {
        if (r.at < from)
            continue;
        if (!first)
            first = &r;
        last = &r;
        settled.reports++;
        settled.apart = std::max(settled.apart, std::fabs(r.sound - r.picture));
    }
    // For example, positions 3.0 to 5.0 between 10 s and 12 s give a speed of 1.0.
    if (first && last != first)
        settled.speed = (last->position - first->position) / (last->at - first->at);
    return settled;
}

void ExpectRealSpeedInStep(const ProbeRun& run, double from, bool soundAndPicture, const std::string& said)
{
    const ProbeRun::Settled settled = run.SettledFrom(from);
    // An assertion failure here returns from this helper only, not from the calling test.
    ASSERT_GE(settled.reports, 10u) << said;
    EXPECT_GT(settled.speed, 0.8) << said;
    EXPECT_LT(settled.speed, 1.2) << said;
    if (soundAndPicture) {
        EXPECT_LT(settled.apart, 0.08) << said;
    }
}

} // namespace mvx::player::test
