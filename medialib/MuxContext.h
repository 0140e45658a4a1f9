// What a caller hands the MP4-family writer: the streams, the metadata and the
// output. The writer's own state lives in `priv`.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/codec_par.h>
#include <libavutil/rational.h>
}

#include "medialib/MOVContext.h"
#include "medialib/MovOutputFormat.h"

struct AVIOContext;

namespace mvx {

struct CodecParametersDeleter {
    void operator()(AVCodecParameters* p) const { avcodec_parameters_free(&p); }
};
using CodecParametersPtr = std::unique_ptr<AVCodecParameters, CodecParametersDeleter>;

struct MuxStream {
    CodecParametersPtr par;      // codec, tag, size, rate, channels, frame_size, extradata
    AVRational time_base{0, 1};  // video: one frame's duration
    int rc_buffer_size = 0;      // bits; the "esds" buffer size is this / 8
    bool bitexact = false;       // leaves the encoder name out of "udta"
};

struct MuxContext {
    const MovOutputFormat* oformat = nullptr;
    std::string format_name;     // chooses the mode
    AVIOContext* pb = nullptr;
    std::vector<MuxStream> streams;

    std::string title, author, copyright, comment, album, genre;
    int year = 0;
    int track = 0;
    int64_t timestamp = 0;       // creation time, seconds since 1970
    int video_bit_rate = 0;      // bits per second, reported by the sample descriptions
    int audio_bit_rate = 0;

    MOVContext priv;
};

} // namespace mvx
