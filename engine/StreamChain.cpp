#include "engine/StreamChain.h"

#include "engine/EngineLog.h"
#include "engine/StopRequest.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/samplefmt.h>
}

namespace mvx::engine {

namespace {
// Gaps in one stream's times that run this far past everything the rest of
// the file vouches for are a fault of that stream's clock, not a hole to fill.
constexpr double kMaxGapSeconds = 30;
// Sound whose timestamps stray less than this from where it should be
// counts on undisturbed: containers round their timestamps.
constexpr double kSoundToleranceSeconds = 0.02;
// Silence goes into the filters in pieces of at most this many samples.
constexpr int64_t kSilencePiece = 8192;

// `to` := `count` samples of `from`, from its sample `offset` on.
int CopySamples(const AVFrame& from, int offset, int count, AVFrame* to)
{
    av_frame_unref(to);
    to->format = from.format;
    to->sample_rate = from.sample_rate;
    to->nb_samples = count;
    int rc = av_channel_layout_copy(&to->ch_layout, &from.ch_layout);
    if (rc >= 0)
        rc = av_frame_get_buffer(to, 0);
    if (rc >= 0)
        rc = av_samples_copy(to->extended_data, from.extended_data, 0, offset, count, from.ch_layout.nb_channels,
                             static_cast<AVSampleFormat>(from.format));
    return rc;
}
} // namespace

StreamChain::Timing StreamChain::TimingFor(const Settings& s, const AVFormatContext* input, const AVStream* stream,
                                           AVRational sourceTimeBase)
{
    Timing timing;
    timing.streamTimeBase = stream->time_base;
    timing.sourceTimeBase = sourceTimeBase;
    timing.offset = s.inputOffset;
    timing.start = s.start;
    timing.length = s.length;
    // Pictures keep their own timestamps only when the profile asks for it.
    timing.constantRate = s.video.vsync != 0;
    // Copied timestamps keep the source's clock: nothing is put before the first frame.
    timing.fromStart = !s.copyTimestamps;
    if (!s.copyTimestamps && input->start_time != AV_NOPTS_VALUE)
        timing.streamStart = av_rescale_q(input->start_time, AV_TIME_BASE_Q, stream->time_base);
    return timing;
}

StreamChain::StreamChain(AVMediaType type, std::unique_ptr<FrameFilter> filters,
                         std::unique_ptr<FrameEncoder> encoder, const Timing& timing, int64_t maxFrames)
    : m_filters(std::move(filters)), m_encoder(std::move(encoder)), m_timing(timing), m_maxFrames(maxFrames)
{
    if (type == AVMEDIA_TYPE_AUDIO) {
        const double unit = av_q2d(m_timing.sourceTimeBase);
        const int64_t origin = m_timing.fromStart ? std::llround((m_timing.start + m_timing.skip) / unit)
                                                  : AV_NOPTS_VALUE;
        m_sound = std::make_unique<SoundTimeline>(origin, std::llround(kSoundToleranceSeconds / unit),
                                                  std::llround(kMaxGapSeconds / unit));
    } else {
        if (m_timing.constantRate)
            m_pictures = std::make_unique<PictureTimeline>(std::llround(kMaxGapSeconds / av_q2d(m_encoder->TimeBase())),
                                                           StopRequest::Requested);
        // Counted as the trim filter counts the start point.
        if (m_timing.start > 0)
            m_startPts = av_rescale_q(std::llround(m_timing.start * AV_TIME_BASE), AV_TIME_BASE_Q,
                                      m_timing.sourceTimeBase);
    }
}

bool StreamChain::Take(AVFrame* frame, int64_t length, std::string& error)
{
    if (m_ended)
        return true;
    if (m_sound)
        return PlaceSound(frame, error);
    return TakePicture(frame, length, error);
}

// The trim filter leaves out every picture that begins before the start
// point, also the one still showing at it (a start between two pictures, as
// most are), and the first picture after the start then filled the start's
// slots. The last picture that begins before the start is held back instead
// and goes into the filters at the start point itself, once the next
// picture shows that none begins exactly there.
bool StreamChain::TakePicture(AVFrame* frame, int64_t length, std::string& error)
{
    if (m_startPts != AV_NOPTS_VALUE && frame->pts != AV_NOPTS_VALUE) {
        if (frame->pts < m_startPts) {
            av_frame_unref(m_beforeStart.get());
            m_beforeStartEnd = frame->pts + std::max<int64_t>(length, 0);
            av_frame_move_ref(m_beforeStart.get(), frame);
            return true;
        }
        if (!PushHeldAtStart(frame->pts, error))
            return false;
    }
    return PushToFilters(frame, length, error);
}

// Ends the wait for the start point: the held picture shows from the start
// point until `until`.
bool StreamChain::PushHeldAtStart(int64_t until, std::string& error)
{
    const int64_t start = m_startPts;
    m_startPts = AV_NOPTS_VALUE;
    AVFrame* picture = m_beforeStart.get();
    if (!picture->buf[0])
        return true;
    bool ok = true;
    if (until > start) {
        picture->pts = start;
        ok = PushToFilters(picture, until - start, error);
    }
    av_frame_unref(picture);
    return ok;
}

bool StreamChain::PlaceSound(AVFrame*& frame, std::string& error)
{
    const SoundTimeline::Placement p = m_sound->Place(frame->pts, frame->nb_samples, ReachPts());
    if (m_sound->Discontinuity())
        EngineLog::Warning("The input's sound timestamps jump; the sound counts on across the jump");
    if (p.silence > 0) {
        if (p.silence > std::llround(0.1 / av_q2d(m_timing.sourceTimeBase)))
            EngineLog::Info(EngineLog::Format("Filled %.2f s without sound in the input with silence",
                                              p.silence * av_q2d(m_timing.sourceTimeBase)));
        if (!PushSilence(p.pts - p.silence, p.silence, *frame, error))
            return false;
    }
    if (p.drop >= frame->nb_samples)
        return true;
    if (p.drop > 0) {
        // Samples the sound already covered: the frame goes on with its tail.
        const int drop = static_cast<int>(p.drop);
        if (CopySamples(*frame, drop, frame->nb_samples - drop, m_trimmed.get()) < 0) {
            error = "Out of memory";
            return false;
        }
        frame = m_trimmed.get();
    }
    frame->pts = p.pts;
    return PushSound(*frame, error);
}

// Sound goes into the filters a second at a time at most: a long frame (a
// raw recording's long packet, or a low rate that the resampler multiplies)
// would otherwise be converted in one piece in memory, and a stop asked for
// meanwhile would wait for all of it.
bool StreamChain::PushSound(AVFrame& frame, std::string& error)
{
    const int piece = std::max(frame.sample_rate, 1);
    if (frame.nb_samples <= piece)
        return PushToFilters(&frame, frame.nb_samples, error);
    for (int at = 0; at < frame.nb_samples; at += piece) {
        if (at > 0 && StopRequest::Requested())
            return true;
        AVFrame* part = m_piece.get();
        if (CopySamples(frame, at, std::min(piece, frame.nb_samples - at), part) < 0) {
            error = "Out of memory";
            return false;
        }
        part->pts = frame.pts + at;
        if (!PushToFilters(part, part->nb_samples, error))
            return false;
    }
    return true;
}

bool StreamChain::PushSilence(int64_t pts, int64_t count, const AVFrame& like, std::string& error)
{
    FramePtr silence = MakeFrame();
    for (bool first = true; count > 0; first = false) {
        // A long hole takes a while to fill: a stop asked for meanwhile
        // ends it, as it ends the input's reading.
        if (!first && StopRequest::Requested())
            return true;
        AVFrame* f = silence.get();
        av_frame_unref(f);
        f->format = like.format;
        f->sample_rate = like.sample_rate;
        f->nb_samples = static_cast<int>(std::min(count, kSilencePiece));
        int rc = av_channel_layout_copy(&f->ch_layout, &like.ch_layout);
        if (rc >= 0)
            rc = av_frame_get_buffer(f, 0);
        if (rc < 0) {
            error = "Out of memory";
            return false;
        }
        av_samples_set_silence(f->extended_data, 0, f->nb_samples, f->ch_layout.nb_channels,
                               static_cast<AVSampleFormat>(f->format));
        f->pts = pts;
        pts += f->nb_samples;
        count -= f->nb_samples;
        if (!PushToFilters(f, f->nb_samples, error))
            return false;
    }
    return true;
}

bool StreamChain::PushToFilters(AVFrame* frame, int64_t length, std::string& error)
{
    const int64_t end = frame->pts + std::max<int64_t>(length, 0);
    if (m_endPts == AV_NOPTS_VALUE || end > m_endPts)
        m_endPts = end;
    const double seconds = m_endPts * av_q2d(m_timing.sourceTimeBase) - m_timing.start;
    if (seconds > m_secondsDone.load(std::memory_order_relaxed))
        m_secondsDone.store(seconds, std::memory_order_relaxed);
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
        AVFrame* f = m_filtered.get();
        f->pict_type = AV_PICTURE_TYPE_NONE;
        bool ok;
        if (m_pictures && f->pts != AV_NOPTS_VALUE) {
            // The timeline shows each picture from the slot nearest its time.
            const double at = f->pts * av_q2d(m_filters->OutputTimeBase()) / av_q2d(m_encoder->TimeBase());
            ok = m_pictures->Take(f, at, [this, &error](AVFrame* picture) { return EncodeFrame(picture, error); },
                                  ReachSlot());
            if (ok && m_pictures->Discontinuity())
                EngineLog::Warning("The input's picture timestamps jump; the pictures count on across the jump");
        } else {
            if (f->pts != AV_NOPTS_VALUE)
                f->pts = av_rescale_q(f->pts, m_filters->OutputTimeBase(), m_encoder->TimeBase());
            ok = EncodeFrame(f, error);
        }
        av_frame_unref(f);
        if (!ok)
            return false;
        if (m_maxFrames >= 0 && m_framesEncoded >= m_maxFrames) {
            m_ended = true;
            return true;
        }
    }
}

// One frame for the encoder, within the frame limit.
bool StreamChain::EncodeFrame(AVFrame* frame, std::string& error)
{
    if (m_maxFrames >= 0 && m_framesEncoded >= m_maxFrames)
        return true;
    if (!Encode(frame, error))
        return false;
    ++m_framesEncoded;
    return true;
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

// The grid slot where the pictures end: the end of the last picture, or the
// end of the trimmed range.
int64_t StreamChain::EndSlot() const
{
    double seconds = m_secondsDone.load(std::memory_order_relaxed);
    if (m_timing.length > 0)
        seconds = std::min(seconds, m_timing.length);
    return std::llround(seconds / av_q2d(m_encoder->TimeBase()));
}

int64_t StreamChain::ReachPts() const
{
    const double seconds = m_othersReach ? m_othersReach() : -HUGE_VAL;
    if (!std::isfinite(seconds))
        return SoundTimeline::kNoReach;
    return std::llround(seconds / av_q2d(m_timing.sourceTimeBase));
}

int64_t StreamChain::ReachSlot() const
{
    double seconds = m_othersReach ? m_othersReach() : -HUGE_VAL;
    if (!std::isfinite(seconds))
        return PictureTimeline::kNoReach;
    seconds -= m_timing.start;
    if (m_timing.length > 0)
        seconds = std::min(seconds, m_timing.length);
    return std::llround(seconds / av_q2d(m_encoder->TimeBase()));
}

bool StreamChain::Finish(std::string& error)
{
    // A start point within the last picture shows what is left of it, on to
    // the end of the other streams.
    if (!m_ended && m_startPts != AV_NOPTS_VALUE) {
        const int64_t reach = ReachPts();
        const int64_t until = reach == SoundTimeline::kNoReach ? m_beforeStartEnd
                                                               : std::max(m_beforeStartEnd, reach);
        if (!PushHeldAtStart(until, error))
            return false;
    }
    if (!m_ended) {
        // Closing at the end of the last frame, not at its start, keeps the
        // filters from cutting it short.
        int rc = m_filters->Close(m_endPts);
        if (rc < 0 && rc != AVERROR_EOF) {
            error = "Filtering failed: " + EngineLog::AvError(rc);
            return false;
        }
        if (!DrainFilters(error))
            return false;
    }
    if (m_pictures) {
        const int64_t reach = ReachSlot();
        if (!m_pictures->Finish(EndSlot(), [this, &error](AVFrame* picture) { return EncodeFrame(picture, error); },
                                reach))
            return false;
        // The last picture shows on to the end of the other streams.
        if (reach != PictureTimeline::kNoReach) {
            const double seconds = reach * av_q2d(m_encoder->TimeBase());
            if (seconds > m_secondsDone.load(std::memory_order_relaxed))
                m_secondsDone.store(seconds, std::memory_order_relaxed);
        }
    }
    m_ended = true;
    return Encode(nullptr, error);
}

} // namespace mvx::engine
