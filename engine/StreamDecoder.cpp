#include "engine/StreamDecoder.h"

#include "engine/CodecSetup.h"
#include "engine/EngineLog.h"
#include "engine/SourceTag.h"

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

// A program stream leaves the time out of some pictures' packets, and the
// picture before such a packet can come with the time that belongs to the
// one in it, a slot ahead of where it follows on: the picture without a
// time then gets a time guessed from the decoding times, the same. Each
// picture is held back until the next one shows whether this happened;
// where it did, the earlier picture closes the gap and the later one takes
// the time it came with, so that each keeps its own slot.
bool StreamDecoder::PassPicture(AVFrame* frame, int64_t length, bool timed, const FrameSink& sink)
{
    AVFrame* held = m_held.get();
    if (held->buf[0] && !timed && m_heldTimed && m_heldFrom != AV_NOPTS_VALUE && m_heldLength > 0 &&
        held->pts >= m_heldFrom + m_heldLength / 2 && held->pts <= m_heldFrom + m_heldLength * 3 / 2) {
        frame->pts = held->pts;
        held->pts = m_heldFrom;
        m_nextPicture = frame->pts + std::max<int64_t>(length, 0);
    }
    if (!PassHeld(sink))
        return false;
    // Where the picture before this one ended.
    m_heldFrom = m_lastEnd;
    m_lastEnd = frame->pts + std::max<int64_t>(length, 0);
    av_frame_move_ref(held, frame);
    m_heldLength = length;
    m_heldTimed = timed;
    return true;
}

bool StreamDecoder::PassHeld(const FrameSink& sink)
{
    AVFrame* held = m_held.get();
    if (!held->buf[0])
        return true;
    const bool ok = sink(held, m_heldLength);
    av_frame_unref(held);
    return ok;
}

bool StreamDecoder::Decode(const AVPacket* packet, const FrameSink& sink)
{
    if (packet && packet->opaque_ref && (!m_source || m_source->data != packet->opaque_ref->data) &&
        !Follow(packet->opaque_ref, sink))
        return false;
    const int rc = avcodec_send_packet(m_decoder.get(), packet);
    if (rc < 0 && rc != AVERROR_EOF && rc != AVERROR(EAGAIN)) {
        // A damaged packet is skipped; the decoder resynchronises.
        EngineLog::Info("Skipped a damaged packet: " + EngineLog::AvError(rc));
        return true;
    }
    return Receive(sink, !packet);
}

bool StreamDecoder::Follow(const AVBufferRef* tag, const FrameSink& sink)
{
    const AVCodecParameters* next = SourceTag::Parameters(tag);
    m_source.reset(av_buffer_ref(const_cast<AVBufferRef*>(tag)));
    // A decoder of the same codec reads the new part's own headers in its
    // packets (and was opened for the stream the first packets come from).
    if (next->codec_id == m_decoder->codec_id)
        return true;
    // What the old codec still holds goes on before the new part.
    avcodec_send_packet(m_decoder.get(), nullptr);
    if (!Receive(sink, false))
        return false;
    std::string error;
    CodecContextPtr opened = CodecSetup::OpenDecoder(next, m_timing.streamTimeBase, m_decoder->thread_count, {},
                                                     error, m_buffers.get());
    if (!opened) {
        // Its packets go to the old decoder, which skips them as damaged.
        EngineLog::Warning("A part of the input cannot be decoded: " + error);
        avcodec_flush_buffers(m_decoder.get());
        return true;
    }
    EngineLog::Info(EngineLog::Format("The input's %s%s along the file: decoded as such from here",
                                      m_sound ? "sound changes to " : "pictures change to ",
                                      avcodec_get_name(next->codec_id)));
    m_decoder = std::move(opened);
    return true;
}

bool StreamDecoder::Receive(const FrameSink& sink, bool atEnd)
{
    const int64_t offset = static_cast<int64_t>(m_timing.offset / av_q2d(m_timing.sourceTimeBase));
    for (;;) {
        AVFrame* frame = m_decoded.get();
        int rc = avcodec_receive_frame(m_decoder.get(), frame);
        if (rc == AVERROR_EOF && m_sound && atEnd) {
            const int flushed = m_reshaper->Flush([&sink](AVFrame* f) { return sink(f, 0); });
            return flushed <= 0;
        }
        if (rc == AVERROR_EOF && !m_sound && atEnd)
            return PassHeld(sink);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return true;
        if (rc < 0) {
            EngineLog::Info("Skipped a damaged frame: " + EngineLog::AvError(rc));
            continue;
        }
        const bool timed = frame->pts != AV_NOPTS_VALUE;
        m_timesSeen = m_timesSeen || timed;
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
            // before it has no place on the timeline. In a stream whose
            // pictures carry times, one without (its packet's time was
            // damaged, or left out) follows the one before as well unless
            // the decoder's guess leaves a hole of a picture or more: that
            // guess comes from the packets after it, and lands a slot late
            // where one of them carries the time of the picture after.
            if (!timed && m_timesSeen && m_nextPicture != AV_NOPTS_VALUE &&
                (ts == AV_NOPTS_VALUE || ts < m_nextPicture + length * 3 / 2))
                ts = m_nextPicture;
            if (ts == AV_NOPTS_VALUE)
                ts = m_nextPicture;

            if (ts == AV_NOPTS_VALUE) {
                av_frame_unref(frame);
                continue;
            }
            m_nextPicture = ts + std::max<int64_t>(length, 0);
        }
        frame->pts = ts;
        const bool ok = m_sound ? PassSound(frame, sink) : PassPicture(frame, length, timed, sink);
        av_frame_unref(frame);
        if (!ok)
            return false;
    }
}

} // namespace mvx::engine
