// The eight MP4-family formats as libavformat output-format records, so that
// libavformat's own muxing calls drive our writer:
//
//   const AVOutputFormat* f = mvx::FindMovAVOutputFormat("ipod");
//   avformat_alloc_output_context2(&oc, f, nullptr, path);
//   ... avformat_new_stream, avio_open, avformat_write_header,
//   av_interleaved_write_frame, av_write_trailer as with any muxer.
//
// The records set AVFMT_GLOBALHEADER: encoders must put their global header
// (MPEG-4 VOL, AAC AudioSpecificConfig, the H.264 wrapper's header) into
// extradata. A video stream's sample duration is 1 / avg_frame_rate when that
// is set, else the stream's time base. Metadata keys read: title, author (or
// artist), copyright, comment, album, year (or date), genre, track,
// creation_time; AVFMT_FLAG_BITEXACT leaves the encoder name out.
// The callbacks sit in the record's non-public part, which is what
// libavformat 59 calls (the media layer's input formats work the same way).
#pragma once

#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace mvx {

// The records in registration order (mov, 3gp, mp4, psp, 3g2, kddi, docomo, ipod).
const std::vector<const AVOutputFormat*>& MovAVOutputFormats();
// The record of that name, or nullptr.
const AVOutputFormat* FindMovAVOutputFormat(const char* name);

} // namespace mvx
