// Writes the run's progress: "|Time>>> " lines at least every half second
// (when the protocol is on) and a short status line at most twice a second.
#pragma once

#include <chrono>
#include <cstdint>

namespace mvx::engine {

class ProgressReporter {
public:
    explicit ProgressReporter(bool timeLines) : m_timeLines(timeLines) {}

    // A two-pass run reports each pass over half of `total` seconds, so the
    // time only grows; `pass` is 1 or 2, or 0 for a single pass. The time
    // reported stays within `total` (0: not known).
    void BeginPass(int pass, double total);

    // Called often; writes only when a line is due.
    void Update(double seconds, int64_t frames, int64_t bytes);
    // Writes the last time and status lines.
    void Finish(double seconds, int64_t frames, int64_t bytes);

private:
    using Clock = std::chrono::steady_clock;
    double Scaled(double seconds) const;
    void WriteTime(double seconds, Clock::time_point now);
    void WriteStatus(double seconds, int64_t frames, int64_t bytes);

    bool m_timeLines;
    int m_pass = 0;
    double m_total = 0;
    Clock::time_point m_passStart = Clock::now();
    Clock::time_point m_lastTime{};
    Clock::time_point m_lastStatus{};
    double m_lastReported = -1;
};

} // namespace mvx::engine
