// Opens the video encoder of a run with the profile's rate control and codec
// options: libavcodec's encoder, or, for H.264 into our MP4-family writer,
// our H.264 wrapper. Settings the codec cannot use fail here, before
// anything is written.
#pragma once

#include "engine/ChainRequest.h"
#include "engine/FrameEncoder.h"

#include <memory>
#include <string>

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace mvx::engine {

// The pictures the encoder gets.
struct VideoShape {
    int width = 0;
    int height = 0;
    AVRational sar{1, 1};
    AVRational rate{25, 1};
    AVPixelFormat pixFmt = AV_PIX_FMT_YUV420P;
    // Coded as two fields in this order; AV_FIELD_PROGRESSIVE: as whole pictures.
    AVFieldOrder fields = AV_FIELD_PROGRESSIVE;
};

class VideoEncoderOpener {
public:
    static std::unique_ptr<FrameEncoder> Open(const ChainRequest& request, const AVCodec* codec,
                                              const VideoShape& shape, std::string& error);
};

} // namespace mvx::engine
