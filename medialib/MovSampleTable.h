// "stbl": the sample description and the tables that map samples to chunks,
// sizes and file offsets.
#pragma once

#include <cstdint>

struct AVIOContext;

namespace mvx {

struct MOVIndex;

// Chunk offsets above `limit32` make the chunk-offset table the 64-bit "co64".
void mov_write_stbl_tag(AVIOContext* pb, const MOVIndex& track, uint64_t limit32);

} // namespace mvx
