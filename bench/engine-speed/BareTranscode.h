// The benchmark's reference: the plainest sequential decode-encode loop on
// one thread with the same codecs and settings as the engine's run of the
// MP4 profile (H.264/AAC in; MPEG-4 at 768 kbit/s with a 12-picture GOP and
// AAC at 128 kbit/s, 44.1 kHz stereo out, into MP4). Each codec picks its
// own number of threads, as many as the machine's cores.
#pragma once

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace bench {

// Returns 0 on success.
int BareTranscode(const std::string& input, const std::string& output);

// The MPEG-4 encoder opened as the MP4 job opens it, for a picture of
// `width` × `height` at `rate` (the caller frees it).
AVCodecContext* OpenPictureEncoder(int width, int height, int rateNum, int rateDen);

} // namespace bench
