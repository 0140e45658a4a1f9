/*
 * Tracks, for each stream of an input, how far its packets reach on the source timeline and how
 * many seconds their lengths add up to. The constructor makes one Stream per input stream, with
 * reach at negative infinity, nothing held and a usual packet length taken from the stream's
 * header. Note then updates the one stream a packet belongs to. Others and Spanned read those
 * atomics across all streams.
 */
#include "engine/InputReach.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mvx::engine {

namespace {
// Seconds one packet of the stream holds, as its header says (0: unknown).
double UsualLength(const AVStream* st)
{
    const AVCodecParameters* p = st->codecpar;
    // Sound: samples per frame over the sample rate, e.g. 1024 / 48000 ≈ 0.0213 s; 0 when either
    // is missing.
    if (p->codec_type == AVMEDIA_TYPE_AUDIO)
        return p->frame_size > 0 && p->sample_rate > 0 ? double(p->frame_size) / p->sample_rate : 0;
    // Pictures: the average frame rate, else r_frame_rate, inverted, so 25/1 gives 0.04 s.
    const AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    return rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 0;
}
} // namespace

InputReach::InputReach(const AVFormatContext* input, int64_t origin, double offset)
    : m_origin(origin != AV_NOPTS_VALUE ? origin / double(AV_TIME_BASE) : 0), m_offset(offset)
{
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        auto s = std::make_unique<Stream>();
        s->timeBase = input->streams[i]->time_base;
        s->reach.store(-std::numeric_limits<double>::infinity(), std::memory_order_relaxed);
        s->held.store(0, std::memory_order_relaxed);
        s->usual = UsualLength(input->streams[i]);
        m_streams.push_back(std::move(s));
    }
}

void InputReach::Note(const AVPacket& packet)
{
    // A packet of a stream the context did not have at construction is ignored.
    if (packet.stream_index < 0 || static_cast<size_t>(packet.stream_index) >= m_streams.size())
        return;
    Stream& s = *m_streams[static_cast<size_t>(packet.stream_index)];
    // The packet's own duration in its time base, e.g. 1920 at 1/90000 = 0.0213 s; without one,
    // the stream's usual length.
    const double length = packet.duration > 0 ? packet.duration * av_q2d(s.timeBase) : s.usual;
    if (length > 0)
        s.held.store(s.held.load(std::memory_order_relaxed) + length, std::memory_order_relaxed);
    else
        s.untold.store(true, std::memory_order_relaxed);
    // Without pts or dts the length still counts toward Spanned, but the reach stays where it is.
    const int64_t ts = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
    if (ts == AV_NOPTS_VALUE)
        return;
    // E.g. pts 900000 plus duration 3600 at 1/90000 = 10.04 s; with origin 1000000 (1 s) and
    // offset 0, the end is 9.04 s.
    const double end = (ts + std::max<int64_t>(packet.duration, 0)) * av_q2d(s.timeBase) - m_origin + m_offset;
    const double reach = s.reach.load(std::memory_order_relaxed);
    // While reach is still negative infinity, the first packet sets it whatever its time. After
    // that, an end more than 30 s ahead is only held as pending, until a next packet lands within
    // 30 s of it.
    if (std::isfinite(reach) && end > reach + kLeapSeconds) {
        // Far ahead: believed once the next packet lands near it.
        const bool followed = s.hasPending && std::fabs(end - s.pending) <= kLeapSeconds;
        s.pending = end;
        s.hasPending = true;
        if (!followed)
            return;
    }
    s.hasPending = false;
    // The reach never moves back, so a late or reordered packet leaves it as it is.
    if (end > reach)
        s.reach.store(end, std::memory_order_relaxed);
}

double InputReach::Others(int stream) const
{
    double reach = -std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < m_streams.size(); ++i)
        if (static_cast<int>(i) != stream)
            reach = std::max(reach, m_streams[i]->reach.load(std::memory_order_relaxed));
    return reach;
}

double InputReach::Spanned() const
{
    double spanned = 0;
    for (const auto& s : m_streams) {
        // A single packet without a countable length makes the span unbounded.
        if (s->untold.load(std::memory_order_relaxed))
            return std::numeric_limits<double>::infinity();
        spanned = std::max(spanned, s->held.load(std::memory_order_relaxed));
    }
    return spanned;
}

} // namespace mvx::engine
