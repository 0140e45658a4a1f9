// "trak": track header, edit list (mode psp), media box and the PSP track box.
#pragma once

struct AVIOContext;

namespace mvx {

struct MOVContext;
struct MOVIndex;

void mov_write_trak_tag(AVIOContext* pb, const MOVContext& mov, const MOVIndex& track);

} // namespace mvx
