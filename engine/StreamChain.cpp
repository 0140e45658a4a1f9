#include "engine/StreamChain.h"

#include "engine/EngineLog.h"

#include <algorithm>

namespace mvx::engine {

StreamChain::StreamChain(CodecContextPtr decoder, std::unique_ptr<FrameFilter> filters,
                         std::unique_ptr<FrameEncoder> encoder, const Timing& timing, int64_t maxFrames)
    : m_decoder(std::move(decoder)), m_filters(std::move(filters)), m_encoder(std::move(encoder)),
      m_timing(timing), m_maxFrames(maxFrames)
{
}

bool StreamChain::Feed(const AVPacket* packet, std::string& error)
{
    if (m_ended)
        return true;
    int rc = avcodec_send_packet(m_decoder.get(), packet);
    if (rc < 0 && rc != AVERROR_EOF && rc != AVERROR(EAGAIN)) {
        // A damaged packet is skipped; the decoder resynchronises.
        EngineLog::Info("Skipped a damaged packet: " + EngineLog::AvError(rc));
        return true;
    }
    while (!m_ended) {
        rc = avcodec_receive_frame(m_decoder.get(), m_decoded.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            break;
        if (rc < 0) {
            EngineLog::Info("Skipped a damaged frame: " + EngineLog::AvError(rc));
            continue;
        }
        const bool ok = Filter(m_decoded.get(), error);
        av_frame_unref(m_decoded.get());
        if (!ok)
            return false;
    }
    return true;
}

bool StreamChain::Filter(AVFrame* frame, std::string& error)
{
    const bool audio = m_decoder->codec_type == AVMEDIA_TYPE_AUDIO;
    int64_t ts = frame->best_effort_timestamp;
    if (audio) {
        // Sound timestamps in samples; streams without timestamps count on.
        if (ts != AV_NOPTS_VALUE)
            ts = av_rescale_q(ts - m_timing.streamStart, m_timing.streamTimeBase, m_timing.sourceTimeBase);
        else
            ts = m_nextAudioPts != AV_NOPTS_VALUE ? m_nextAudioPts : 0;
        ts += static_cast<int64_t>(m_timing.offset / av_q2d(m_timing.sourceTimeBase));
        m_nextAudioPts = ts + frame->nb_samples;
    } else {
        if (ts == AV_NOPTS_VALUE)
            return true;
        ts = ts - m_timing.streamStart +
             static_cast<int64_t>(m_timing.offset / av_q2d(m_timing.sourceTimeBase));
    }
    frame->pts = ts;
    int64_t length = audio ? frame->nb_samples : frame->pkt_duration;
    if (!audio && length <= 0 && m_decoder->framerate.num > 0)
        length = av_rescale_q(1, av_inv_q(m_decoder->framerate), m_timing.sourceTimeBase);
    if (m_endPts == AV_NOPTS_VALUE || ts + length > m_endPts)
        m_endPts = ts + std::max<int64_t>(length, 0);
    const double seconds = m_endPts * av_q2d(m_timing.sourceTimeBase) - m_timing.start;
    if (seconds > m_secondsDone)
        m_secondsDone = seconds;
    int rc = m_filters->Push(frame);
    if (rc < 0 && rc != AVERROR_EOF) {
        error = "Filtering failed: " + EngineLog::AvError(rc);
        return false;
    }
    return DrainFilters(error);
}

bool StreamChain::DrainFilters(std::string& error)
{
    for (;;) {
        int rc = m_filters->Pull(m_filtered.get());
        if (rc == AVERROR(EAGAIN))
            return true;
        if (rc == AVERROR_EOF) {
            m_ended = true;
            return true;
        }
        if (rc < 0) {
            error = "Filtering failed: " + EngineLog::AvError(rc);
            return false;
        }
        if (m_maxFrames >= 0 && m_framesEncoded >= m_maxFrames) {
            av_frame_unref(m_filtered.get());
            m_ended = true;
            return true;
        }
        AVFrame* f = m_filtered.get();
        if (f->pts != AV_NOPTS_VALUE)
            f->pts = av_rescale_q(f->pts, m_filters->OutputTimeBase(), m_encoder->TimeBase());
        f->pict_type = AV_PICTURE_TYPE_NONE;
        const bool ok = Encode(f, error);
        av_frame_unref(f);
        if (!ok)
            return false;
        ++m_framesEncoded;
    }
}

bool StreamChain::Encode(AVFrame* frame, std::string& error)
{
    if (m_encoderDrained)
        return true;
    int rc = m_encoder->Send(frame);
    if (rc < 0 && rc != AVERROR_EOF) {
        error = "Encoding failed: " + EngineLog::AvError(rc);
        return false;
    }
    for (;;) {
        rc = m_encoder->Receive(m_packet.get());
        if (rc == AVERROR(EAGAIN))
            return true;
        if (rc == AVERROR_EOF) {
            m_encoderDrained = true;
            return true;
        }
        if (rc < 0) {
            error = "Encoding failed: " + EngineLog::AvError(rc);
            return false;
        }
        m_bytesEncoded += m_packet->size;
        const bool ok = m_sink(m_packet.get(), m_encoder->TimeBase());
        av_packet_unref(m_packet.get());
        if (!ok) {
            error.clear();  // the sink has reported its failure
            return false;
        }
    }
}

bool StreamChain::Finish(std::string& error)
{
    if (!m_ended && !Feed(nullptr, error))
        return false;
    if (!m_ended) {
        // Closing at the end of the last frame, not at its start, keeps the
        // frame-rate filter from dropping it.
        int rc = m_filters->Close(m_endPts);
        if (rc < 0 && rc != AVERROR_EOF) {
            error = "Filtering failed: " + EngineLog::AvError(rc);
            return false;
        }
        if (!DrainFilters(error))
            return false;
    }
    m_ended = true;
    return Encode(nullptr, error);
}

} // namespace mvx::engine
