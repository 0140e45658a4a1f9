// Puts pictures on the target's constant frame grid: each grid slot shows the
// picture whose time covers it. Where the source's pictures come faster, the
// extra ones are dropped; where they come slower, irregularly, after a hole
// or late, a picture is shown again (the first picture also fills the slots
// before it). Pictures that already sit one per slot pass straight through,
// one picture behind. Once a stop is asked for, a picture is shown no more
// than once, so the stop is not held up by a long run of repeats.
//
// A picture is shown until the next one's time, or to where the file's other
// streams reach, however long that is: a still, or pictures that drop out
// while the sound runs on. Only a gap or a length that runs more than
// `maxGap` slots past everything the file vouches for is taken as a fault of
// the source's clock (a damaged header's rate, a stray timestamp): the
// pictures then count on, a slot each, until their clock comes back in line.
//
// Threads: used by the one thread that runs its stream chain.
#pragma once

#include "engine/FfmpegPtr.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace mvx::engine {

class PictureTimeline {
public:
    // Receives each picture for the encoder with its slot as pts; false
    // stops the chain.
    using Emit = std::function<bool(AVFrame* frame)>;

    // Whether a stop has been asked for.
    using Stopping = std::function<bool()>;

    // Where the other streams have not been read to (or there are none).
    static constexpr int64_t kNoReach = INT64_MIN;

    explicit PictureTimeline(int64_t maxGap, Stopping stopping = {})
        : m_maxGap(maxGap), m_stopping(std::move(stopping)) {}

    // Takes a picture that begins at `at`, counted in slots (a time between
    // two slots is a fraction); its reference moves into the timeline. It is
    // shown from the nearest slot, so at most half a frame early or late. Of
    // two pictures nearest one slot, the one nearer to it is shown there; the
    // other, if it is the later, from the next slot on unless a picture
    // nearer to that one comes. Emits the pictures this settles.
    // `othersReach` is the slot the file's other streams have been read to.
    bool Take(AVFrame* frame, double at, const Emit& emit, int64_t othersReach = kNoReach);
    // Shows the held picture up to `endSlot` (exclusive), or on to where the
    // other streams end (`othersReach`); a lone picture at least once. An end
    // more than `maxGap` slots past both the picture's start and the other
    // streams' end is a fault of the source's clock, as a jump that long is:
    // the picture then gets one slot, or lasts as long as the other streams.
    bool Finish(int64_t endSlot, const Emit& emit, int64_t othersReach = kNoReach);

    // Whether the last picture taken came after a clock discontinuity.
    bool Discontinuity() const { return m_discontinuity; }

private:
    bool EmitHeld(int64_t until, const Emit& emit);
    // The last slot the file is known to run to: the next slot to show, or
    // the other streams' reach in the timeline's own count when further.
    int64_t Vouched(int64_t othersReach, int64_t offset) const;
    // Whether a picture at slot `own` of its own clock, moved by `offset`,
    // lies no more than `maxGap` slots from where the file is known to run.
    bool InLine(int64_t own, int64_t offset, int64_t othersReach) const;

    int64_t m_maxGap;
    Stopping m_stopping;
    FramePtr m_held = MakeFrame();
    bool m_holding = false;
    double m_heldAt = 0;   // where the held picture begins, in slots
    int64_t m_next = 0;    // the first slot not yet emitted
    int64_t m_offset = 0;  // added to every slot after a discontinuity
    bool m_discontinuity = false;
};

} // namespace mvx::engine
