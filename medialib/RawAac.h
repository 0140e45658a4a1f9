// The raw AAC input and output, both named "aac".
//
// The input is chosen by the ".aac" extension alone (it has no content probe)
// and delivers exactly one ADTS frame per packet, header included, trusting
// that each frame follows the one before: there is no search for the sync
// word and no CRC check. The stream it makes is AAC audio; the decoder learns
// sample rate and channels from the ADTS headers. Its stream ends with
// kMediaErrIo (-2): at the end of the file, at a frame-length field of 6 or
// less, or when a frame has no bytes behind its first six.
//
// The output writes each packet's bytes as they are, with no header and no
// trailer.
//
// Threads: no state of its own; a context is read by one thread at a time.
#pragma once

#include <cstdint>

extern "C" {
#include <libavformat/avformat.h>
}

namespace mvx {

class FormatRegistry;

// The frame length (header included) from the 13-bit field of an ADTS header:
// low 2 bits of byte 3, byte 4, high 3 bits of byte 5. `header` has 6 bytes.
int AdtsFrameLength(const uint8_t* header);

const AVInputFormat* RawAacInputFormat();
const AVOutputFormat* RawAacOutputFormat();

int aac_read_header(AVFormatContext* s);
int aac_read_packet(AVFormatContext* s, AVPacket* pkt);

// Registers the raw AAC input and output.
void RawInit(FormatRegistry& registry);

} // namespace mvx
