// Output format names as profiles give them, and codec names as the option
// lists give them, resolved to the media library's muxers and encoders.
#pragma once

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace mvx::engine {

struct OutputFormat {
    std::string name;  // as asked for
    const AVOutputFormat* muxer = nullptr;
    std::string videoCodec;  // default encoder names; empty: no such stream
    std::string audioCodec;
    bool singlePicture = false;  // writes one picture (the thumbnail run)
    std::string writerMode;      // one of our MP4-family writer's modes; empty: a libavformat muxer
    bool squarePixels = false;   // its players show every stream with square pixels
    // What the format's players can take, where the format sets limits:
    // the video's peak rate and decoder buffer, and the multiplex rate
    // (0: no limit). Profiles that give none of their own get these.
    int64_t maxVideoRate = 0;    // bits per second
    int64_t videoBuffer = 0;     // bits
    int64_t muxRate = 0;         // bits per second
};

// Which encoder a codec name stands for: one of the media library's, or our
// own AMR-NB encoder.
struct EncoderChoice {
    const AVCodec* codec = nullptr;
    bool amrNb = false;
    bool IsValid() const { return codec || amrNb; }
};

namespace FormatCatalog {

// The format of this name, or guessed from the target's extension when
// `name` is empty. False when there is no such format.
bool Resolve(const std::string& name, const std::string& target, OutputFormat& out);

// The encoder for a codec name ("mpeg4", "h264", "mp3", "amr_nb"...).
EncoderChoice FindEncoder(const std::string& name);

} // namespace FormatCatalog

} // namespace mvx::engine
