// The writer's record of one track.
#pragma once

#include <cstdint>
#include <utility>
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
    int sampleDuration = 0;       // nominal; samples with timestamps get their own
    // Per-sample durations from the packets' timestamps, as "stts" runs of
    // (sample count, duration); empty: every sample lasts sampleDuration.
    std::vector<std::pair<uint32_t, uint32_t>> sttsRuns;
    bool timed = true;            // every packet so far was one sample with a timestamp
    int64_t lastDuration = 0;     // the last packet's duration, stream time base
    // Where the media starts in the presentation, track time scale: > 0 the
    // track starts late (an empty edit first), < 0 the media begins with
    // samples to skip (encoder delay).
    int64_t startOffset = 0;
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
