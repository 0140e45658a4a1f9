// The MP4-family writer as the engine uses it: one object per output file.
//
//   mvx::MovMuxer mux("ipod");                       // mov 3gp mp4 psp 3g2 kddi docomo ipod
//   int v = mux.AddStream(videoPar, {1001, 30000});  // AVCodecParameters are copied
//   int a = mux.AddStream(audioPar, {1, 44100});
//   mux.Context().title = "...";                     // metadata, bit rates, timestamp
//   mux.Context().video_bit_rate = 768000;
//   if (mux.WriteHeader(pb) < 0) ...;                // pb: a seekable AVIOContext
//   mux.WritePacket(pkt);                            // pkt.stream_index from AddStream
//   mux.WriteTrailer();
//
// What the streams must carry:
// - codec_id and codec_type; codec_tag 0 unless a particular sample-entry type
//   is wanted (a tag copied from another container is written as it is).
// - video: width, height, sample_aspect_ratio; the time base passed to
//   AddStream is one frame's nominal duration (there are no composition
//   offsets, so B-frames are best avoided).
// - audio: sample_rate, ch_layout, frame_size (AAC 1024, MP3 1152; 0 for PCM).
//   AMR-NB packets hold whole frames of one mode; PCM packets whole samples.
// - extradata: MPEG-4 video's VOL header, AAC's AudioSpecificConfig, H.264's
//   global header from X264Encoder (or a whole avcC record). It is read when
//   the stream's first packet arrives.
// - packets: the coded bytes in decoding order, AV_PKT_FLAG_KEY on key
//   frames; H.264 NAL units length-prefixed as X264Encoder writes them.
// - timestamps: a packet's dts (else pts), in the stream's time base, times
//   its sample: each sample lasts until the next one's, the last one its
//   packet's duration. A track whose first timestamp is above 0 starts late
//   and one whose first is below 0 begins with samples not to be shown
//   (encoder delay); both get an edit list. Packets without timestamps, or
//   with several samples, time every sample of their track by its nominal
//   duration (video: one frame; audio: the codec's frame size).
// The output is written through `pb`,
// which the caller opens (avio_open) and closes after WriteTrailer.
// All calls from one thread.
#pragma once

#include <string>

extern "C" {
#include <libavutil/rational.h>
}

#include "medialib/MuxContext.h"

struct AVCodecParameters;
struct AVIOContext;
struct AVPacket;

namespace mvx {

class MovMuxer {
public:
    // A name outside the eight writes in mode mp4.
    explicit MovMuxer(const std::string& formatName);

    MuxContext& Context() { return m_ctx; }
    int Mode() const;

    // Returns the new stream's index, or -1 when the parameters cannot be
    // copied or the header is already written.
    int AddStream(const AVCodecParameters* par, AVRational timeBase);
    int WriteHeader(AVIOContext* pb);
    // Both refuse (-1) unless the header was written successfully; the
    // trailer is written once.
    int WritePacket(const AVPacket& pkt);
    int WriteTrailer();

private:
    MuxContext m_ctx;
    enum class State { Setup, Writing, Failed, Done };
    State m_state = State::Setup;
};

} // namespace mvx
