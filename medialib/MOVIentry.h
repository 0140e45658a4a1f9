// One chunk of a track's sample index: the bytes of one packet.
#pragma once

#include <cstdint>

namespace mvx {

struct MOVIentry {
    unsigned flags = 0;
    int64_t pos = 0;               // file offset of the chunk
    unsigned size = 0;             // bytes
    unsigned samplesInChunk = 0;
    bool key_frame = false;
    unsigned entries = 0;          // samples in the chunk
    int64_t dts = INT64_MIN;       // decoding time in the stream's time base; INT64_MIN: none given
};

} // namespace mvx
