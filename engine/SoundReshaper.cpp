/*
 * Take sends a frame already in the chain's shape straight to the sink, after draining anything
 * the resampler still holds. Any other shape goes through a resampler, which is drained and
 * rebuilt whenever the input's rate, format or exact layout changes. Convert allocates one output
 * frame per call, sized by swr_get_out_samples. It advances m_nextPts by the samples it produced,
 * so drained output continues where the last conversion stopped.
 */
#include "engine/SoundReshaper.h"

#include "engine/CodecSetup.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace mvx::engine {

namespace {
// Layouts of the same channels where one of them names no order count as one.
bool SameLayout(const AVChannelLayout& a, const AVChannelLayout& b)
{
    if (a.nb_channels != b.nb_channels)
        return false;
    // A layout of unspecified order matches any layout with the same count: two unspecified
    // channels match stereo.
    return a.order == AV_CHANNEL_ORDER_UNSPEC || b.order == AV_CHANNEL_ORDER_UNSPEC ||
           av_channel_layout_compare(&a, &b) == 0;
}
} // namespace

SoundReshaper::SoundReshaper(int rate, const AVChannelLayout& layout, AVSampleFormat format)
    : m_rate(rate), m_format(format)
{
    av_channel_layout_copy(&m_layout, &layout);
}

SoundReshaper::~SoundReshaper()
{
    av_channel_layout_uninit(&m_layout);
    av_channel_layout_uninit(&m_inLayout);
}

bool SoundReshaper::InShape(const AVFrame& frame) const
{
    return frame.sample_rate == m_rate && frame.format == m_format && SameLayout(frame.ch_layout, m_layout);
}

bool SoundReshaper::MatchesResampler(const AVFrame& frame) const
{
    return m_resampler && frame.sample_rate == m_inRate && frame.format == m_inFormat &&
           av_channel_layout_compare(&frame.ch_layout, &m_inLayout) == 0;
}

int SoundReshaper::Take(AVFrame* frame, const Sink& sink)
{
    if (InShape(*frame)) {
        // Drained first so samples held from an earlier shape reach the sink before this frame.
        const int rc = Drain(sink);
        if (rc != 0)
            return rc;
        return sink(frame) ? 0 : 1;
    }
    if (!MatchesResampler(*frame)) {
        int rc = Drain(sink);
        if (rc == 0)
            rc = Configure(*frame);
        if (rc != 0)
            return rc;
    }
    // What the resampler still holds comes out first: it belongs before
    // this frame's time.
    int64_t pts = m_nextPts;
    if (frame->pts != AV_NOPTS_VALUE)
        pts = frame->pts - swr_get_delay(m_resampler.get(), m_rate);
    int produced = 0;
    return Convert(frame->extended_data, frame->nb_samples, pts, sink, produced);
}

int SoundReshaper::Configure(const AVFrame& frame)
{
    AVChannelLayout in{}, out{};
    int rc = CodecSetup::CopyNamedLayout(frame.ch_layout, in);
    if (rc >= 0)
        rc = CodecSetup::CopyNamedLayout(m_layout, out);
    SwrContext* resampler = nullptr;
    if (rc >= 0)
        rc = swr_alloc_set_opts2(&resampler, &out, m_format, m_rate, &in, static_cast<AVSampleFormat>(frame.format),
                                 frame.sample_rate, 0, nullptr);
    // Owned from here on, so a failure in the steps below still frees the context.
    std::unique_ptr<SwrContext, ResamplerFree> owned(resampler);
    // Channels mixed down add up without clipping, as in the chain's own conversion.
    if (rc >= 0)
        rc = av_opt_set_double(resampler, "rematrix_maxval", 1.0, 0);
    if (rc >= 0)
        rc = swr_init(resampler);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    if (rc < 0)
        return rc;
    // State changes only on success; on failure m_resampler is already empty, since Take drained
    // it or it never existed.
    m_resampler = std::move(owned);
    av_channel_layout_uninit(&m_inLayout);
    av_channel_layout_copy(&m_inLayout, &frame.ch_layout);
    m_inFormat = static_cast<AVSampleFormat>(frame.format);
    m_inRate = frame.sample_rate;
    return 0;
}

int SoundReshaper::Convert(const uint8_t* const* input, int count, int64_t pts, const Sink& sink, int& produced)
{
    produced = 0;
    const int room = swr_get_out_samples(m_resampler.get(), count);
    if (room < 0)
        return room;
    // Nothing to produce: 0 with produced 0, which ends Drain's loop.
    if (room == 0)
        return 0;
    FramePtr out = MakeFrame();
    if (!out)
        return AVERROR(ENOMEM);
    out->format = m_format;
    out->sample_rate = m_rate;
    out->nb_samples = room;
    int rc = CodecSetup::CopyNamedLayout(m_layout, out->ch_layout);
    if (rc >= 0)
        rc = av_frame_get_buffer(out.get(), 0);
    if (rc < 0)
        return rc;
    const int got = swr_convert(m_resampler.get(), out->extended_data, room, const_cast<const uint8_t**>(input), count);
    if (got <= 0)
        return got;
    produced = got;
    out->nb_samples = got;
    out->pts = pts;
    m_nextPts = pts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : pts + got;
    return sink(out.get()) ? 0 : 1;
}

int SoundReshaper::Drain(const Sink& sink)
{
    if (!m_resampler)
        return 0;
    // Loops while each call still produced samples; a sink refusal (1) or an error ends it early
    // and keeps the resampler.
    for (int produced = 1; produced > 0;) {
        const int rc = Convert(nullptr, 0, m_nextPts, sink, produced);
        if (rc != 0)
            return rc;
    }
    // A later run of another shape starts afresh, with nothing held.
    m_resampler.reset();
    m_inRate = 0;
    return 0;
}

} // namespace mvx::engine
