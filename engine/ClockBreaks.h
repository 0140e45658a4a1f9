// Puts the packets of an input joined from recordings (camcorder or TV
// recordings put end to end, each part's clock starting again) on one
// timeline, where each part follows on from the one before, the same for
// every stream: the media library's table of the input's parts
// (medialib/PartTable.h) says which part a packet belongs to and where that
// part lies. A packet whose time fits no part around it carries a damaged
// time: its time is taken away, so that it follows the packet before it.
//
// Threads: used by the one thread that reads the input.
#pragma once

#include "engine/FfmpegPtr.h"
#include "medialib/PartTable.h"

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
    const AVFormatContext* m_input;
    mvx::PartTable m_parts;
    size_t m_part = 0;    // the part of the packet before
    size_t m_latest = 0;  // the latest part met
    int m_joins = 0;
    int m_damaged = 0;
};

} // namespace mvx::engine
