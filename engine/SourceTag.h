// What a packet's bytes are coded in, carried with the packet to its
// decoder: a lane takes its packets from whichever stream carries its kind
// in the current part of a joined input (a middle part with AC-3 sound
// between MP2 parts, H.264 pictures between MPEG-2 ones), so its decoder must
// learn where the codec changes. A tag is a reference-counted buffer set as
// the packet's opaque_ref; packets of one source share one tag, so a decoder
// sees a change as another buffer.
//
// Threads: a tag is not changed once made; its references may be taken,
// read and dropped on any thread.
#pragma once

#include "engine/FfmpegPtr.h"

namespace mvx::engine::SourceTag {

// A new tag for the packets of `stream` (null when out of memory).
AVBufferRef* Make(const AVStream* stream);
// The codec parameters and time base a tag names; null when `tag` is none.
const AVCodecParameters* Parameters(const AVBufferRef* tag);
AVRational TimeBase(const AVBufferRef* tag);

} // namespace mvx::engine::SourceTag
