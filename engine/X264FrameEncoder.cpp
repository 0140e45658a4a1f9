/*
 * Adapts the wrapper's H.264 encoder to FrameEncoder's send/receive interface. Open must succeed
 * before Send. Packets each frame yields are queued, and Receive hands them out in order.
 */
#include "engine/X264FrameEncoder.h"

namespace mvx::engine {

X264FrameEncoder::X264FrameEncoder(CodecContextPtr settings, const std::string& statsFile)
    : m_ctx(std::move(settings))
{
    if (!statsFile.empty())
        m_encoder.Context().stats_file = statsFile;
}

int X264FrameEncoder::Open() { return m_encoder.Open(m_ctx.get()); }

int X264FrameEncoder::Take(const AVFrame* frame)
{
    PacketPtr packet = MakePacket();
    if (m_encoder.Encode(frame, packet.get()) < 0)
        return AVERROR_EXTERNAL;
    // Frames the encoder holds back yield empty packets, which are not queued.
    if (packet->size > 0)
        m_ready.push_back(std::move(packet));
    return 0;
}

int X264FrameEncoder::Send(const AVFrame* frame)
{
    if (m_drained)
        return AVERROR_EOF;
    if (frame)
        return Take(frame);
    // A null frame ends input: delayed pictures are flushed into the queue. After that, Send
    // returns AVERROR_EOF, and an empty queue reads as EOF instead of EAGAIN.
    m_drained = true;
    while (m_encoder.Delayed() > 0)
        if (Take(nullptr) < 0)
            return AVERROR_EXTERNAL;
    return 0;
}

int X264FrameEncoder::Receive(AVPacket* packet)
{
    if (m_ready.empty())
        return m_drained ? AVERROR_EOF : AVERROR(EAGAIN);
    av_packet_move_ref(packet, m_ready.front().get());
    m_ready.pop_front();
    return 0;
}

int X264FrameEncoder::FillParameters(AVCodecParameters* par) const
{
    const int rc = avcodec_parameters_from_context(par, m_ctx.get());
    par->codec_type = AVMEDIA_TYPE_VIDEO;
    par->codec_id = AV_CODEC_ID_H264;
    return rc;
}

} // namespace mvx::engine
