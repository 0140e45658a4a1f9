/*
 * Runs one libx264 encode through the wrapper functions: Open configures it from an
 * AVCodecContext, Encode turns each picture into one packet of exactly the coded size, or nullptr
 * into one drained picture, and Close or destruction ends the run.
 */
#include "medialib/X264Encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "medialib/X264Wrapper.h"

namespace mvx {

X264Encoder::~X264Encoder()
{
    Close();
}

int X264Encoder::Open(AVCodecContext* avctx)
{
    // Any earlier run is ended first, and m_avctx is kept only once the encoder has opened.
    Close();
    if (X264_init(avctx, &m_x4) < 0)
        return -1;
    m_avctx = avctx;
    return 0;
}

int X264Encoder::Encode(const AVFrame* frame, AVPacket* pkt)
{
    av_packet_unref(pkt);
    if (!m_x4.enc)
        return -1;
    x264_nal_t* nals = nullptr;
    int count = 0;
    const int need = X264_encode(m_avctx, &m_x4, frame, &nals, &count);
    if (need <= 0)
        return need;
    if (av_new_packet(pkt, need) < 0)
        return -1;
    // The packet was sized from X264_encode's total, so any other byte count is a failure and
    // leaves pkt empty.
    if (X264_write_nals(nals, count, pkt->data, pkt->size) != need) {
        av_packet_unref(pkt);
        return -1;
    }
    pkt->pts = m_x4.out_pic.pts;
    pkt->dts = m_x4.out_pic.dts;
    if (m_x4.out_pic.key_frame)
        pkt->flags |= AV_PKT_FLAG_KEY;
    return 0;
}

int X264Encoder::Delayed() const
{
    return m_x4.enc ? x264_encoder_delayed_frames(m_x4.enc) : 0;
}

void X264Encoder::Close()
{
    if (m_x4.enc)
        X264_close(m_avctx, &m_x4);
    m_avctx = nullptr;
}

} // namespace mvx
