// Hands decoded pictures on in the encoder's size and pixel format, for
// conversions that need no filter graph: pictures that already match pass by
// reference, others (a pixel format the encoder lacks, a size that changes
// mid-stream) are converted with libswscale.
#pragma once

#include "engine/FfmpegPtr.h"
#include "engine/FrameFilter.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <memory>

namespace mvx::engine {

class PictureFormatter : public FrameFilter {
public:
    PictureFormatter(int width, int height, AVPixelFormat format, AVRational timeBase);

    int Push(AVFrame* frame) override;
    int Close(int64_t pts) override;
    int Pull(AVFrame* frame) override;
    AVRational OutputTimeBase() const override { return m_timeBase; }

private:
    struct ScalerFree { void operator()(SwsContext* s) const { sws_freeContext(s); } };

    int Convert(const AVFrame* frame);

    const int m_width;
    const int m_height;
    const AVPixelFormat m_format;
    const AVRational m_timeBase;
    std::unique_ptr<SwsContext, ScalerFree> m_scaler;
    FramePtr m_ready = MakeFrame();  // the one picture waiting to be pulled
    bool m_closed = false;
};

} // namespace mvx::engine
