// Keeps one stream's sound on the source's timeline: where the source's
// timestamps jump ahead (a drop-out, damaged packets, a late start), the
// sound goes on with silence; where they step back (overlapping packets),
// the samples already covered are dropped. Small jitter is ignored and the
// samples count on, so clean sources pass untouched.
//
// Sound before the origin (the start point) is left out, however long
// before it lies; so is a frame without a time that follows it. A hole is filled however long it is where the file's
// other streams run across it. Only a jump that lands more than `maxGap`
// past everything the file vouches for, or steps that far back once sound
// has reached the origin, is taken as a fault of the source's clock: the
// sound then counts on, and the frames after it keep to the new clock, so
// that a clock that leaps once is one jump, not one at every frame.
//
// Threads: used by the one thread that runs its stream chain.
#pragma once

#include <cstdint>

namespace mvx::engine {

class SoundTimeline {
public:
    // Where one decoded frame goes: `silence` samples first, then the frame
    // without its first `drop` samples, starting at `pts`.
    struct Placement {
        int64_t silence = 0;
        int64_t drop = 0;
        int64_t pts = 0;
    };

    // Counts in samples of the stream's rate. `origin` is where the sound
    // should begin (the start point; AV_NOPTS_VALUE: at the first frame).
    SoundTimeline(int64_t origin, int64_t tolerance, int64_t maxGap)
        : m_next(origin), m_tolerance(tolerance), m_maxGap(maxGap) {}

    // Where the other streams have not been read to (or there are none).
    static constexpr int64_t kNoReach = INT64_MIN;

    // `pts` AV_NOPTS_VALUE: the frame follows the previous one.
    // `othersReach` is where the file's other streams have been read to.
    Placement Place(int64_t pts, int64_t samples, int64_t othersReach = kNoReach);

    // Whether the last placement met a clock discontinuity.
    bool Discontinuity() const { return m_discontinuity; }

private:
    int64_t m_next;
    int64_t m_tolerance;
    int64_t m_maxGap;
    int64_t m_offset = 0;  // added to every time after a discontinuity
    bool m_discontinuity = false;
    bool m_placed = false;  // some sound has been placed
    int64_t m_heard = INT64_MIN;  // where the latest frame ends, placed or left out (INT64_MIN: none yet)
};

} // namespace mvx::engine
