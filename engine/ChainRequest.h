// What a chain builder needs to know besides the settings.
#pragma once

#include "engine/CodecThreads.h"
#include "engine/FormatCatalog.h"
#include "engine/Settings.h"

#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

namespace mvx::engine {

struct ChainRequest {
    const Settings* settings = nullptr;
    const OutputFormat* format = nullptr;
    const AVFormatContext* input = nullptr;
    int streamIndex = -1;
    bool globalHeader = false;  // the muxer wants codec headers out of band
    bool plainFrameOrder = false;  // our MP4-family writer: no B-frames, H.264 through our wrapper
    // The sound begins later by the encoder's start-up delay, so that the
    // delay does not put it behind the pictures (targets that cannot keep
    // the delay apart).
    bool skipEncoderDelay = false;
    CodecThreads threads;
    int pass = 0;               // 0: single pass; 1 or 2: that pass
    std::string passLogPath;
};

} // namespace mvx::engine
