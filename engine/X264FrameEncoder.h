// H.264 through our encoder wrapper (medialib), for the MP4-family writer:
// length-prefixed NAL units and the global header that writer completes.
// Other containers take libavcodec's libx264 encoder instead.
#pragma once

#include "engine/FfmpegPtr.h"
#include "engine/FrameEncoder.h"
#include "medialib/X264Encoder.h"

#include <deque>
#include <memory>
#include <string>

namespace mvx::engine {

class X264FrameEncoder : public FrameEncoder {
public:
    // `settings` is a context filled as the wrapper expects (never opened
    // with libavcodec); `statsFile` names the two-pass statistics, if any.
    X264FrameEncoder(CodecContextPtr settings, const std::string& statsFile);
    // 0, or -1 when libx264 refuses the settings.
    int Open();

    int Send(const AVFrame* frame) override;
    int Receive(AVPacket* packet) override;
    AVRational TimeBase() const override { return m_ctx->time_base; }
    int FillParameters(AVCodecParameters* par) const override;
    int FrameSize() const override { return 0; }
    int BufferSize() const override { return m_ctx->rc_buffer_size; }

private:
    int Take(const AVFrame* frame);

    CodecContextPtr m_ctx;
    X264Encoder m_encoder;
    std::deque<PacketPtr> m_ready;
    bool m_drained = false;
};

} // namespace mvx::engine
