// Puts the packets of an input joined from recordings (parts whose clocks
// each start again, PartTable.h) on the one timeline the table lays out,
// the same for every stream, and says where to read from for a time on it.
// A packet whose time fits no part around it carries a damaged time: its
// time is taken away, so that it follows the packet before it.
//
// Threads: used by the one thread that reads the input.
#pragma once

#include "medialib/PartTable.h"

#include <cstddef>
#include <cstdint>

extern "C" {
#include <libavformat/avformat.h>
}

namespace mvx {

class PartClock {
public:
    // For the streams of `input`, which must outlive this object.
    PartClock(const AVFormatContext* input, PartTable parts);

    const PartTable& Parts() const { return m_parts; }

    // Moves the times of a packet read from the input onto the joined
    // timeline; false when its time fits no part (the times are taken away).
    bool Mend(AVPacket* packet);
    // The next packet comes from part `part` (a seek).
    void Reset(size_t part = 0);
    // The part of the packet mended last.
    size_t Part() const { return m_part; }

    // A byte of part `part` about `lead` microseconds before `own` (a time
    // on the part's own clock), guessed from the part's bytes going on as
    // its time does; the part's first byte when `own` lies within `lead` of
    // its start, -1 when the part's end in the file is not known.
    int64_t ByteBefore(size_t part, int64_t own, int64_t lead) const;

private:
    const AVFormatContext* m_input;
    PartTable m_parts;
    size_t m_part = 0;  // the part of the packet before
};

} // namespace mvx
