// The writer's record of one track.
#pragma once

#include <cstdint>
#include <vector>

#include "medialib/MovSampleIndex.h"

namespace mvx {

struct MuxStream;

struct MOVIndex {
    int mode = 0;
    long entry = 0;               // chunks (packets) recorded
    int64_t mdat_size = 0;        // bytes written
    long ents_allocated = 0;
    int timescale = 0;
    int64_t time = 0;
    int64_t trackDuration = 0;
    int64_t sampleCount = 0;
    int sampleDuration = 0;
    bool hasKeyframes = false;
    int trackID = 0;
    int bit_rate = 0;
    const MuxStream* enc = nullptr;
    uint32_t tag = 0;             // sample-entry type chosen by the header
    int vosLen = 0;
    std::vector<uint8_t> vosData; // copy of the codec's global header
    MovSampleIndex cluster;
};

} // namespace mvx
