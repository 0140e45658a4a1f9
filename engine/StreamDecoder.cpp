#include "engine/StreamDecoder.h"

#include "engine/EngineLog.h"

#include <algorithm>

namespace mvx::engine {

StreamDecoder::StreamDecoder(CodecContextPtr decoder, const StreamChain::Timing& timing,
                             std::unique_ptr<PictureBuffers> buffers)
    : m_buffers(std::move(buffers)), m_decoder(std::move(decoder)), m_timing(timing),
      m_sound(m_decoder->codec_type == AVMEDIA_TYPE_AUDIO)
{
    // The chain was built for the sound as the decoder was opened.
    if (m_sound)
        m_reshaper = std::make_unique<SoundReshaper>(m_decoder->sample_rate, m_decoder->ch_layout,
                                                     m_decoder->sample_fmt);
}

bool StreamDecoder::PassSound(AVFrame* frame, const FrameSink& sink)
{
    const int rc = m_reshaper->Take(frame, [&sink](AVFrame* f) { return sink(f, 0); });
    if (rc < 0)
        EngineLog::Info("Skipped sound that cannot be converted: " + EngineLog::AvError(rc));
    return rc <= 0;
}

bool StreamDecoder::Decode(const AVPacket* packet, const FrameSink& sink)
{
    int rc = avcodec_send_packet(m_decoder.get(), packet);
    if (rc < 0 && rc != AVERROR_EOF && rc != AVERROR(EAGAIN)) {
        // A damaged packet is skipped; the decoder resynchronises.
        EngineLog::Info("Skipped a damaged packet: " + EngineLog::AvError(rc));
        return true;
    }
    const int64_t offset = static_cast<int64_t>(m_timing.offset / av_q2d(m_timing.sourceTimeBase));
    for (;;) {
        AVFrame* frame = m_decoded.get();
        rc = avcodec_receive_frame(m_decoder.get(), frame);
        if (rc == AVERROR_EOF && m_sound) {
            const int flushed = m_reshaper->Flush([&sink](AVFrame* f) { return sink(f, 0); });
            return flushed <= 0;
        }
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return true;
        if (rc < 0) {
            EngineLog::Info("Skipped a damaged frame: " + EngineLog::AvError(rc));
            continue;
        }
        int64_t ts = frame->best_effort_timestamp;
        if (ts != AV_NOPTS_VALUE)
            ts = av_rescale_q(ts - m_timing.streamStart, m_timing.streamTimeBase, m_timing.sourceTimeBase) + offset;
        int64_t length = 0;
        if (!m_sound) {
            length = frame->pkt_duration > 0
                ? av_rescale_q(frame->pkt_duration, m_timing.streamTimeBase, m_timing.sourceTimeBase) : 0;
            if (length <= 0 && m_decoder->framerate.num > 0)
                length = av_rescale_q(1, av_inv_q(m_decoder->framerate), m_timing.sourceTimeBase);
            // Pictures decoded right after a seek may come without a time:
            // each follows the one before. Only a picture with nothing
            // before it has no place on the timeline.
            if (ts == AV_NOPTS_VALUE)
                ts = m_nextPicture;
            if (ts == AV_NOPTS_VALUE) {
                av_frame_unref(frame);
                continue;
            }
            m_nextPicture = ts + std::max<int64_t>(length, 0);
        }
        frame->pts = ts;
        const bool ok = m_sound ? PassSound(frame, sink) : sink(frame, length);
        av_frame_unref(frame);
        if (!ok)
            return false;
    }
}

} // namespace mvx::engine
