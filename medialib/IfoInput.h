// The DVD title-set input "ifo": a title set, opened by one of its IFO
// files, reads as one raw video stream (planar YUV 4:2:0 pictures, codec
// kIfoVideoCodec) and one sound stream (16-bit stereo PCM, kIfoAudioCodec)
// with timestamps in microseconds, and seeks by time. The back end
// libDiscAccessHelper (DiscAccessLibrary.h) reads and decodes the title set;
// the pass-through decoders "ifo_v" and "ifo_a" (IfoDecoders.h) hand the
// packets on unchanged.
//
// The input's state and the back end exist once per process: one title set
// is open at a time, and an open while another is open fails at once with
// kMediaErrUnknown and a message on the standard error stream.
//
// Packet reading ends with AVERROR_EOF at the end of the program chain, and
// with kMediaErrUnknown (-1) when the title set cannot be read any further
// before it (a damaged or cut-short VOB file).
//
// Threads: an open title set is driven by the thread that opened it;
// ifo_get_cur_time may be called from any thread at any time (g_lock in
// IfoInput.cpp guards the back end's lifetime against it), and
// ifo_set_volume / ifo_set_pass_mode / ifo_set_only_audio_pass from any
// thread.
#pragma once

#include <cstdint>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

namespace mvx {

class FormatRegistry;

// Our own ids for the pass-through streams. They lie above every id the
// library defines (the highest is 0x21001) but inside the range an AVCodecID
// can hold (up to 0x3FFFF): a value outside it is undefined once loaded as
// the enum type.
constexpr AVCodecID kIfoVideoCodec = static_cast<AVCodecID>(0x3FF01);
constexpr AVCodecID kIfoAudioCodec = static_cast<AVCodecID>(0x3FF02);
static_assert(kIfoVideoCodec > AV_CODEC_ID_WRAPPED_AVFRAME, "must not clash with a library codec");

const AVInputFormat* IfoInputFormat();

// Whether a file name is one the input takes: its extension is "ifo" in any case.
bool IsTitleSetName(const std::string& name);

int ifo_probe(const AVProbeData* probe);
int ifo_read_header(AVFormatContext* s);
int ifo_read_packet(AVFormatContext* s, AVPacket* pkt);
int ifo_read_seek(AVFormatContext* s, int streamIndex, int64_t timestamp, int flags);
int ifo_read_close(AVFormatContext* s);

// Registers the input, then "ifo_v", then "ifo_a".
void ifo_init(FormatRegistry& registry);

} // namespace mvx

extern "C" {
// The back end's current time in whole milliseconds; 0 when no title set is open.
int64_t ifo_get_cur_time();
void ifo_set_volume(double volume);
void ifo_set_pass_mode(int passmode);
// The next title set opened decodes in pass mode 3.
void ifo_set_only_audio_pass();
}
