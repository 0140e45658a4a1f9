// The writer's codec tables: QuickTime sample-entry types and MPEG-4 object
// types.
#pragma once

#include <cstdint>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace mvx {

// The sample-entry type of the writer's own tables, or 0.
uint32_t MovVideoTag(AVCodecID id);
uint32_t MovAudioTag(AVCodecID id);
// The MPEG-4 object type, or 0 when the codec has none.
int MovObjectType(AVCodecID id);

} // namespace mvx
