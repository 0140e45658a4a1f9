// The pass-through decoders of the DVD title-set input: "ifo_v" turns a
// packet of three packed YUV 4:2:0 planes into a picture, "ifo_a" a packet
// of 16-bit stereo samples into a sound frame.
//
// Threads: a decoder is used by one thread at a time.
#pragma once

#include "medialib/Decoder.h"

namespace mvx {

const DecoderPlugin* IfoVideoDecoder();
const DecoderPlugin* IfoAudioDecoder();

} // namespace mvx
