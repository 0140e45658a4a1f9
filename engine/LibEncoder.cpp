#include "engine/LibEncoder.h"

namespace mvx::engine {

LibEncoder::~LibEncoder()
{
    if (m_stats)
        std::fclose(m_stats);
    // The second pass's statistics are ours to free, not the context's.
    av_freep(&m_ctx->stats_in);
}

int LibEncoder::Receive(AVPacket* packet)
{
    const int rc = avcodec_receive_packet(m_ctx.get(), packet);
    if (m_stats && (rc >= 0 || rc == AVERROR_EOF) && m_ctx->stats_out) {
        std::fputs(m_ctx->stats_out, m_stats);
        m_ctx->stats_out[0] = '\0';
    }
    return rc;
}

} // namespace mvx::engine
