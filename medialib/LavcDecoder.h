// A Decoder backed by a libavcodec decoder context.
#pragma once

#include "medialib/Decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace mvx {

class LavcDecoder : public Decoder {
public:
    // Null when libavcodec has no decoder for the codec or it does not open.
    static std::unique_ptr<LavcDecoder> Open(const AVCodecParameters* params,
                                             const DecoderOptions& options);

    const char* Name() const override { return m_ctx->codec->name; }
    int SendPacket(const AVPacket* packet) override { return avcodec_send_packet(m_ctx.get(), packet); }
    int ReceiveFrame(AVFrame* frame) override { return avcodec_receive_frame(m_ctx.get(), frame); }
    void Flush() override { avcodec_flush_buffers(m_ctx.get()); }
    // The underlying context, for callers that need its settings.
    const AVCodecContext* Context() const { return m_ctx.get(); }

private:
    struct ContextFree {
        void operator()(AVCodecContext* ctx) const { avcodec_free_context(&ctx); }
    };
    using ContextPtr = std::unique_ptr<AVCodecContext, ContextFree>;
    explicit LavcDecoder(ContextPtr ctx) : m_ctx(std::move(ctx)) {}

    ContextPtr m_ctx;
};

} // namespace mvx
