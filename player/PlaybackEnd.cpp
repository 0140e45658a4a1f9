#include "player/PlaybackEnd.h"

#include <algorithm>
#include <cmath>

namespace mvx {

namespace {
// Clocks move by at least this much between refreshes while playing.
constexpr double kMoved = 1e-3;
} // namespace

bool PlaybackEnd::Reached(double position, double now, bool paused)
{
    if (m_length > 0 && position >= m_length)
        return true;
    if (paused || m_since < 0 || position > m_lastPosition + kMoved || position < m_lastPosition - kMoved) {
        // A first refresh, a pause, a clock that moves (or jumped back after
        // a seek) starts the watch again.
        if (!paused && m_since >= 0 && std::fabs(position - m_lastPosition) > kMoved)
            m_moved = true;
        m_lastPosition = position;
        m_since = now;
        return false;
    }
    if (!m_moved || now - m_since < kStillSeconds)
        return false;
    // A clock that stands still far from a known end is a slow read, not
    // the end.
    return m_length <= 0 || position >= m_length - kStillSeconds;
}

int SliderValue(double position, double length, int range)
{
    if (length <= 0 || range <= 0)
        return 0;
    const double value = std::max(position, 0.0) * range / length;
    if (value >= range)
        return range;
    return static_cast<int>(value);
}

double RealLength(int hours, int minutes, int seconds, int microseconds)
{
    const double length = hours * 3600.0 + minutes * 60.0 + seconds + microseconds / 1e6;
    return length > 0 ? length : 0;
}

} // namespace mvx
