/*
 * Paces and formats the progress output. BeginPass sets the pass and the expected total. Update
 * writes a time line (when time lines are on) and a status line only once each one's interval has
 * passed since its last line. Finish writes both at once. Times go through Scaled, and WriteTime
 * keeps the reported time from going down.
 */
#include "engine/ProgressReporter.h"

#include "engine/EngineLog.h"

#include <algorithm>

namespace mvx::engine {

namespace {
constexpr auto kTimeInterval = std::chrono::milliseconds(250);
constexpr auto kStatusInterval = std::chrono::milliseconds(500);
}

void ProgressReporter::BeginPass(int pass, double total)
{
    m_pass = pass;
    m_total = total;
    m_passStart = Clock::now();
    // Resetting to the clock's epoch makes the status interval count from there rather than from
    // the last pass's line.
    m_lastStatus = Clock::time_point{};
}

double ProgressReporter::Scaled(double seconds) const
{
    if (m_total <= 0)
        return seconds;
    // A joined input may hold more than its list of parts told (a join met
    // only while converting): the time stops at the length expected rather
    // than run past it.
    if (m_pass == 0)
        return std::clamp(seconds, 0.0, m_total);
    // With a total of 100, 30 seconds gives 15 in pass 1 and 50 + 15 = 65 in pass 2; 130 seconds
    // clamps to 100, so pass 2 reports 100.
    const double s = std::clamp(seconds, 0.0, m_total) / 2;
    return m_pass == 1 ? s : m_total / 2 + s;
}

void ProgressReporter::Update(double seconds, int64_t frames, int64_t bytes)
{
    const auto now = Clock::now();
    if (m_timeLines && now - m_lastTime >= kTimeInterval)
        WriteTime(seconds, now);
    if (now - m_lastStatus >= kStatusInterval) {
        WriteStatus(seconds, frames, bytes);
        m_lastStatus = now;
    }
}

void ProgressReporter::Finish(double seconds, int64_t frames, int64_t bytes)
{
    if (m_timeLines)
        WriteTime(seconds, Clock::now());
    WriteStatus(seconds, frames, bytes);
}

void ProgressReporter::WriteTime(double seconds, Clock::time_point now)
{
    // The time never goes back, not even across passes.
    const double t = std::max(Scaled(seconds), m_lastReported);
    EngineLog::Time(t);
    m_lastReported = t;
    m_lastTime = now;
}

void ProgressReporter::WriteStatus(double seconds, int64_t frames, int64_t bytes)
{
    const double elapsed = std::chrono::duration<double>(Clock::now() - m_passStart).count();
    // Both rates guard a zero divisor. The bitrate uses the unscaled seconds: 1,000,000 bytes over
    // 8 seconds gives 1000 kbits/s.
    const double fps = elapsed > 0 ? frames / elapsed : 0;
    const double kbits = seconds > 0 ? bytes * 8 / seconds / 1000 : 0;
    const char* pass = m_pass == 1 ? "pass 1: " : m_pass == 2 ? "pass 2: " : "";
    EngineLog::Status(EngineLog::Format("%sframe=%5lld fps=%3.0f size=%8lldkB time=%.2f bitrate=%7.1fkbits/s",
                                        pass, static_cast<long long>(frames), fps,
                                        static_cast<long long>(bytes / 1024), seconds, kbits));
}

} // namespace mvx::engine
