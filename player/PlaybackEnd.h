// Where a preview ends. The player reports its length in whole seconds, or
// nothing useful for a file whose length the media library cannot tell; the
// real length, to the microsecond, comes from the item's probe. A preview
// ends when its position reaches the real length, or, when the length is
// unknown or the clock stops short of it, when the position has stood still
// for a second of playing time near the end (a sound clock stops at the last
// sample; a picture clock runs on past the last picture).
//
// Threads: one object per preview run, used by the player thread's refresh
// callback only.
#pragma once

namespace mvx {

class PlaybackEnd {
public:
    // `length` in seconds; 0 or less when unknown.
    explicit PlaybackEnd(double length) { SetLength(length); }

    // One refresh: the position in seconds, the wall time in seconds and
    // whether the preview is paused (a paused clock stands still by design).
    // True once the end is reached.
    bool Reached(double position, double now, bool paused);

    double Length() const { return m_length; }
    void SetLength(double length) { m_length = length > 0 ? length : 0; }

    static constexpr double kStillSeconds = 1.0;

private:
    double m_length = 0;
    double m_lastPosition = 0;
    double m_since = -1;
    bool m_moved = false;
};

// The preview slider's value (0 to `range`) for a position in a length of
// seconds: position * range / length truncated, 0 when the length is
// unknown, clamped to the range. A negative position counts as the start.
int SliderValue(double position, double length, int range);

// The real length of a probed item in seconds, to the microsecond; 0 when
// the probe found none.
double RealLength(int hours, int minutes, int seconds, int microseconds);

} // namespace mvx
