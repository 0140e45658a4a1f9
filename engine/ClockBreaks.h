// An input joined from recordings whose clocks each start again (camcorder
// or TV recordings put end to end): where one part ends and the next begins,
// its timestamps step back, or leap far ahead. Each such break begins a new
// part of the input whose timestamps are moved to follow on from the part
// before, the same for every stream, so the streams carry on across the join
// in step, as they do across a hole. The pictures set where a part begins:
// they go on one after the other, and the sound, whose parts seldom end
// exactly with the pictures, meets a few milliseconds of overlap or gap
// instead. Only inputs whose format allows such breaks (program and
// transport streams) are mended; a step back in any other input stays what
// it is.
//
// Threads: used by the one thread that reads the input.
#pragma once

#include "engine/FfmpegPtr.h"

#include <vector>

namespace mvx::engine {

class ClockBreaks {
public:
    // For the streams of `input`, which must outlive this object; `lead`
    // is the stream that sets where a part begins (the pictures; -1: the
    // first stream to meet a break).
    ClockBreaks(const AVFormatContext* input, int lead);

    // Moves the timestamps of a packet read from the input onto the joined
    // timeline.
    void Mend(AVPacket* packet);
    // Forgets what was read: the next packet comes from another place in
    // the input (a seek).
    void Reset();

    // Breaks met since the last reset.
    int Breaks() const { return static_cast<int>(m_parts.size()) - 1; }

private:
    struct Part {
        int64_t shift = 0;    // microseconds added to the part's times
        bool settled = true;  // false: begun by another stream than the lead
    };
    struct Clock {
        size_t part = 0;
        int64_t last = AV_NOPTS_VALUE;  // the stream's last time, joined (microseconds)
        int64_t end = AV_NOPTS_VALUE;   // where its last packet ends
    };
    // The part under whose shift a packet at `at` (its own clock,
    // microseconds) follows on from its stream's last one; a new part when
    // none does.
    size_t PartFor(const Clock& clock, int64_t at, bool lead);

    const AVFormatContext* m_input;
    int m_lead;
    bool m_mends;
    std::vector<Part> m_parts{Part{}};
    std::vector<Clock> m_clocks;  // one per stream of the input
};

} // namespace mvx::engine
