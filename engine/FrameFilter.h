// What stands between a stream's decoder and its encoder: decoded frames in,
// frames in the encoder's shape out, in the media library's push/pull manner.
#pragma once

extern "C" {
#include <libavutil/frame.h>
}

namespace mvx::engine {

class FrameFilter {
public:
    virtual ~FrameFilter() = default;
    // Takes a frame in the source's time base; the caller keeps its
    // reference. The caller pulls everything out after every push.
    virtual int Push(AVFrame* frame) = 0;
    // Ends the input at `pts` (source time base; AV_NOPTS_VALUE: unknown).
    virtual int Close(int64_t pts) = 0;
    // 0 with a frame, AVERROR(EAGAIN) when more input is needed, AVERROR_EOF
    // once closed and drained, or another negative error.
    virtual int Pull(AVFrame* frame) = 0;
    // The time base of the frames pulled.
    virtual AVRational OutputTimeBase() const = 0;
};

} // namespace mvx::engine
