// The writer's own state for one output file.
#pragma once

#include <array>
#include <cstdint>

#include "medialib/MOVIndex.h"

namespace mvx {

constexpr int kMovMaxTracks = 20;

struct MOVContext {
    int mode = 0;
    int m_ident = 0;              // nonzero once the iPod metadata is written
    int64_t time = 0;             // creation time, seconds since 1904
    int nb_streams = 0;
    bool mdat_written = false;
    int64_t mdat_pos = 0;         // the first "mdat" box
    int64_t mdat64_pos = -1;      // a second "mdat" in 64-bit form, once the first is full
    int timescale = 0;
    std::array<MOVIndex, kMovMaxTracks> tracks;

    // The largest value a 32-bit box size or chunk offset may carry. Past it,
    // samples go into a second "mdat" with a 64-bit size and chunk offsets
    // into "co64". Tests lower it to reach those forms with small files.
    uint64_t limit32 = UINT32_MAX;
};

} // namespace mvx
