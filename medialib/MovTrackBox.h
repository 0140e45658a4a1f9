// "trak": track header, edit list, media box and the PSP track box.
#pragma once

#include <cstdint>

struct AVIOContext;

namespace mvx {

struct MOVContext;
struct MOVIndex;

// How long the track plays, in the movie's time scale: its media, less the
// samples its edit list skips, plus the time before a late start.
int64_t mov_presentation_duration(const MOVIndex& track);

// Mode psp always writes an edit list; the other modes where the track
// starts late or skips samples at its start.
void mov_write_trak_tag(AVIOContext* pb, const MOVContext& mov, const MOVIndex& track);

} // namespace mvx
