/*
 * Converts sound with a resampler into an audio queue, then cuts output frames from that queue.
 * Open allocates the queue and calls Configure. Push sets the resampler up again when a frame's
 * layout, format or rate differs, then Resample converts the samples through a scratch buffer into
 * the queue. Pull reads frames of m_frameSize and stamps them from a running sample counter.
 * Close, or a null Push, drains the resampler once; Pull then hands out a shorter last frame and
 * after that reports the end of the stream.
 */
#include "engine/SampleFormatter.h"

#include "engine/CodecSetup.h"
#include "engine/EngineLog.h"

#include <algorithm>

extern "C" {
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
}

namespace mvx::engine {

SampleFormatter::SampleFormatter(int rate, int channels, AVSampleFormat format, int frameSize)
    : m_rate(rate), m_format(format), m_frameSize(frameSize)
{
    av_channel_layout_default(&m_layout, channels);
}

SampleFormatter::~SampleFormatter()
{
    av_channel_layout_uninit(&m_layout);
    av_channel_layout_uninit(&m_inLayout);
}

bool SampleFormatter::Open(const AVChannelLayout& layout, AVSampleFormat format, int rate, std::string& error)
{
    m_inTimeBase = AVRational{1, rate};
    // The queue holds output-format samples; this size is only its starting capacity, since
    // av_audio_fifo_write grows it as needed.
    m_queue.reset(av_audio_fifo_alloc(m_format, m_layout.nb_channels, std::max(m_frameSize, 1024)));
    int rc = m_queue ? Configure(layout, format, rate) : AVERROR(ENOMEM);
    if (rc < 0) {
        error = "Cannot set up the sound conversion: " + EngineLog::AvError(rc);
        return false;
    }
    return true;
}

int SampleFormatter::Configure(const AVChannelLayout& layout, AVSampleFormat format, int rate)
{
    AVChannelLayout in{};
    int rc = CodecSetup::CopyNamedLayout(layout, in);
    SwrContext* resampler = nullptr;
    if (rc >= 0)
        rc = swr_alloc_set_opts2(&resampler, &m_layout, m_format, m_rate, &in, format, rate, 0, nullptr);
    // The new context is owned here, so every failure below frees it; it replaces m_resampler only
    // on success.
    std::unique_ptr<SwrContext, ResamplerFree> owned(resampler);
    // Channels mixed down add up: the mixing weights are scaled so that the
    // sum of full-scale channels stays at full scale (no clipping).
    if (rc >= 0)
        rc = av_opt_set_double(resampler, "rematrix_maxval", 1.0, 0);
    if (rc >= 0)
        rc = swr_init(resampler);
    // Resample works on m_resampler, which is still the old context at this point, so its buffered
    // samples reach the queue before the swap.
    if (rc >= 0 && m_resampler) {
        // What the old set-up still holds belongs before the new input.
        rc = Resample(nullptr, 0);
    }
    av_channel_layout_uninit(&in);
    if (rc < 0)
        return rc;
    m_resampler = std::move(owned);
    av_channel_layout_uninit(&m_inLayout);
    // The frame's own layout is kept, not the copy passed to the resampler, so Matches compares
    // against what frames carry.
    av_channel_layout_copy(&m_inLayout, &layout);
    m_inFormat = format;
    m_inRate = rate;
    return 0;
}

bool SampleFormatter::Matches(const AVFrame& frame) const
{
    return frame.format == m_inFormat && frame.sample_rate == m_inRate &&
           av_channel_layout_compare(&frame.ch_layout, &m_inLayout) == 0;
}

int SampleFormatter::Resample(const uint8_t* const* input, int count)
{
    for (;;) {
        const int room = swr_get_out_samples(m_resampler.get(), count);
        if (room < 0)
            return room;
        if (room == 0)
            return 0;
        // The scratch buffer only grows. swr_get_out_samples bounds what count input samples plus
        // the buffered ones can yield, so one swr_convert call fits.
        if (room > m_scratchSamples) {
            const int size = av_samples_get_buffer_size(nullptr, m_layout.nb_channels, room, m_format, 0);
            if (size < 0)
                return size;
            m_scratch.reset(static_cast<uint8_t*>(av_malloc(static_cast<size_t>(size))));
            if (!m_scratch)
                return AVERROR(ENOMEM);
            m_scratchPlanes.assign(static_cast<size_t>(m_layout.nb_channels), nullptr);
            av_samples_fill_arrays(m_scratchPlanes.data(), nullptr, m_scratch.get(), m_layout.nb_channels, room,
                                   m_format, 0);
            m_scratchSamples = room;
        }
        const int got = swr_convert(m_resampler.get(), m_scratchPlanes.data(), m_scratchSamples,
                                    const_cast<const uint8_t**>(input), count);
        if (got < 0)
            return got;
        // A short write means the queue could not grow.
        if (got > 0 && av_audio_fifo_write(m_queue.get(), reinterpret_cast<void**>(m_scratchPlanes.data()), got) < got)
            return AVERROR(ENOMEM);
        // Input is taken whole in one call; draining runs until nothing is left.
        if (input || got == 0)
            return 0;
    }
}

int SampleFormatter::Push(AVFrame* frame)
{
    if (!frame)
        return Close(AV_NOPTS_VALUE);
    if (m_closed)
        return AVERROR_EOF;
    if (!Matches(*frame)) {
        const int rc = Configure(frame->ch_layout, static_cast<AVSampleFormat>(frame->format), frame->sample_rate);
        if (rc < 0)
            return rc;
    }
    // Only the first frame's pts is used, rescaled from 1/input-rate to 1/m_rate: pts 48000 at 48
    // kHz in and 44.1 kHz out gives 44100. A missing pts starts at 0.
    if (m_nextPts == AV_NOPTS_VALUE)
        m_nextPts = frame->pts != AV_NOPTS_VALUE ? av_rescale_q(frame->pts, m_inTimeBase, OutputTimeBase()) : 0;
    return Resample(frame->extended_data, frame->nb_samples);
}

// The pts is ignored. A second Close returns 0 without draining again.
int SampleFormatter::Close(int64_t)
{
    if (m_closed)
        return 0;
    m_closed = true;
    return Resample(nullptr, 0);
}

int SampleFormatter::Pull(AVFrame* frame)
{
    const int queued = av_audio_fifo_size(m_queue.get());
    const int wanted = m_frameSize > 0 ? m_frameSize : queued;
    // With m_frameSize 1024 and 700 samples queued, an open formatter returns EAGAIN and a closed
    // one a 700-sample frame. An empty closed queue gives EOF. m_frameSize 0 takes all that is
    // queued.
    if (queued == 0 || (queued < wanted && !m_closed))
        return m_closed ? AVERROR_EOF : AVERROR(EAGAIN);
    const int count = std::min(wanted, queued);
    frame->nb_samples = count;
    frame->format = m_format;
    frame->sample_rate = m_rate;
    int rc = av_channel_layout_copy(&frame->ch_layout, &m_layout);
    if (rc >= 0)
        rc = av_frame_get_buffer(frame, 0);
    // count never exceeds what is queued, so a short read is treated as an internal error.
    if (rc >= 0 && av_audio_fifo_read(m_queue.get(), reinterpret_cast<void**>(frame->extended_data), count) < count)
        rc = AVERROR_BUG;
    if (rc < 0) {
        // On failure the caller gets back an empty frame, not a partly filled one.
        av_frame_unref(frame);
        return rc;
    }
    frame->pts = m_nextPts;
    // The output time base is 1/m_rate, so the next pts is one tick per sample.
    m_nextPts += count;
    return 0;
}

} // namespace mvx::engine
