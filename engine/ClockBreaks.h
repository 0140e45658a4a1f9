// Puts the packets of an input joined from recordings (camcorder or TV
// recordings put end to end, each part's clock starting again) on one
// timeline, where each part follows on from the one before, the same for
// every stream: the media library's table of the input's parts
// (medialib/PartTable.h) says which part a packet belongs to and where that
// part lies. A packet whose time fits no part around it carries a damaged
// time: its time is taken away, so that it follows the packet before it.
// Within a part, the engine holds each packet to the clock its streams
// share as it reads them: a time ahead of every stream's by more than a
// second, or back behind its own stream's, is damage unless the next
// packets go on from it (a gap that every stream leaves), since the table
// is told from the times of places spread over a large file, not from each
// packet.
//
// A first part of less than a second that lies far from where the input
// starts is a damaged time at the very start, taken for a part of its own:
// its packets' times are taken away, and the joined timeline begins with
// the next part, where the input starts.
//
// Threads: used by the one thread that reads the input.
#pragma once

#include "engine/FfmpegPtr.h"
#include "medialib/PartTable.h"

#include <vector>

namespace mvx::engine {

class ClockBreaks {
public:
    // For the streams of `input`, which must outlive this object.
    ClockBreaks(const AVFormatContext* input, mvx::PartTable parts);

    const mvx::PartTable& Parts() const { return m_parts; }

    // Moves the timestamps of a packet read from the input onto the joined
    // timeline.
    void Mend(AVPacket* packet);
    // The next packet comes from part `part` (a seek).
    void Reset(size_t part = 0);

    // The part of the packet mended last.
    size_t Part() const { return m_part; }
    // Joins met since the last reset.
    int Breaks() const { return m_joins; }

private:
    // Whether `own` (microseconds, the stream's own clock) is in line with
    // the packets before it in the part, or the clock goes on from it;
    // notes it where it is.
    bool InLine(int stream, int64_t own);
    void ClearLine();

    struct Last {
        int64_t last = INT64_MIN;
        int64_t before = INT64_MIN;
    };
    const AVFormatContext* m_input;
    bool m_holdToLine = false;   // the input's format carries a time in each packet
    std::vector<Last> m_last;    // each stream's latest times in line
    int64_t m_clock = INT64_MIN;  // the latest time in line of any stream
    int64_t m_pending = INT64_MIN;  // a time out of line waiting for the next packets
    mvx::PartTable m_parts;
    size_t m_part = 0;    // the part of the packet before
    size_t m_latest = 0;  // the latest part met
    int m_joins = 0;
    int m_damaged = 0;
    int64_t m_anchor = 0;  // added to every shift, in microseconds
    bool m_damagedFirst = false;  // the first part is a damaged time
};

} // namespace mvx::engine
