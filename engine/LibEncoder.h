// A FrameEncoder on a media-library encoder context. In the first pass of a
// two-pass run it also appends the encoder's statistics to the pass log.
#pragma once

#include "engine/FfmpegPtr.h"
#include "engine/FrameEncoder.h"

#include <cstdio>

namespace mvx::engine {

class LibEncoder : public FrameEncoder {
public:
    explicit LibEncoder(CodecContextPtr opened) : m_ctx(std::move(opened)) {}
    ~LibEncoder() override;
    LibEncoder(const LibEncoder&) = delete;
    LibEncoder& operator=(const LibEncoder&) = delete;

    // Takes ownership of an open file that receives the first pass's statistics.
    void SetStatsFile(FILE* file) { m_stats = file; }

    int Send(const AVFrame* frame) override { return avcodec_send_frame(m_ctx.get(), frame); }
    int Receive(AVPacket* packet) override;
    AVRational TimeBase() const override { return m_ctx->time_base; }
    int FillParameters(AVCodecParameters* par) const override
    {
        return avcodec_parameters_from_context(par, m_ctx.get());
    }
    int FrameSize() const override
    {
        const bool variable = m_ctx->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
        return variable ? 0 : m_ctx->frame_size;
    }
    int BufferSize() const override { return m_ctx->rc_buffer_size; }
    int Delay() const override { return m_ctx->initial_padding; }
    AVCodecContext* Context() const { return m_ctx.get(); }

private:
    CodecContextPtr m_ctx;
    FILE* m_stats = nullptr;
};

} // namespace mvx::engine
