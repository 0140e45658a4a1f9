// "stsd" with its one sample entry, and the "esds" descriptor set.
#pragma once

struct AVIOContext;

namespace mvx {

struct MOVIndex;

void mov_write_stsd_tag(AVIOContext* pb, const MOVIndex& track);
void mov_write_esds_tag(AVIOContext* pb, const MOVIndex& track);

} // namespace mvx
