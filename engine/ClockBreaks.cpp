#include "engine/ClockBreaks.h"

#include "engine/EngineLog.h"
#include "medialib/JoinedLength.h"

#include <algorithm>
#include <cstdlib>

namespace mvx::engine {

namespace {
// How far a stream's times may step back or leap ahead without a break:
// the media library's measure of a joined recording's length uses the same.
constexpr int64_t kStepBack = mvx::kClockStepBack;
constexpr int64_t kLeap = mvx::kClockLeap;
// A packet this close to where its stream's last one ended follows right on.
constexpr int64_t kNear = AV_TIME_BASE / 2;
// ... and this close, so closely that no other part need be looked at.
constexpr int64_t kRightOn = AV_TIME_BASE / 10;
// Joins named in the log, at most: a damaged stream may have many.
constexpr int kJoinsLogged = 20;
} // namespace

ClockBreaks::ClockBreaks(const AVFormatContext* input, int lead)
    : m_input(input), m_lead(lead), m_mends(input->iformat && (input->iformat->flags & AVFMT_TS_DISCONT)),
      m_clocks(input->nb_streams)
{
}

void ClockBreaks::Reset()
{
    m_parts.assign(1, Part{});
    m_clocks.assign(m_clocks.size(), Clock{});
}

void ClockBreaks::Mend(AVPacket* packet)
{
    if (!m_mends || packet->stream_index < 0 || static_cast<size_t>(packet->stream_index) >= m_clocks.size())
        return;
    const AVRational base = m_input->streams[packet->stream_index]->time_base;
    Clock& clock = m_clocks[static_cast<size_t>(packet->stream_index)];
    const int64_t own = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
    if (clock.last == AV_NOPTS_VALUE)
        clock.part = m_parts.size() - 1;  // a stream that begins in the latest part
    if (own != AV_NOPTS_VALUE) {
        const int64_t at = av_rescale_q(own, base, AV_TIME_BASE_Q);
        if (clock.last != AV_NOPTS_VALUE)
            clock.part = PartFor(clock, at, packet->stream_index == m_lead);
        clock.last = at + m_parts[clock.part].shift;
        const int64_t length = packet->duration > 0 ? av_rescale_q(packet->duration, base, AV_TIME_BASE_Q) : 0;
        if (clock.end == AV_NOPTS_VALUE || clock.last + length > clock.end)
            clock.end = clock.last + length;
    }
    const int64_t shift = av_rescale_q(m_parts[clock.part].shift, AV_TIME_BASE_Q, base);
    if (packet->pts != AV_NOPTS_VALUE)
        packet->pts += shift;
    if (packet->dts != AV_NOPTS_VALUE)
        packet->dts += shift;
}

size_t ClockBreaks::PartFor(const Clock& clock, int64_t at, bool lead)
{
    // Most packets follow on from the one before within their own part.
    if (std::llabs(at + m_parts[clock.part].shift - clock.end) <= kRightOn)
        return clock.part;
    // A part under which the packet follows right on from its stream's last
    // one: the stream's own, the one another stream has begun at the join,
    // or, for a late packet of the part before or the one after a damaged
    // time, an earlier one. Failing that, the stream's own part where the
    // packet comes after a hole; then any part it may follow after a hole.
    size_t best = m_parts.size();
    int64_t bestDistance = 0;
    for (size_t i = 0; i < m_parts.size(); ++i) {
        const int64_t t = at + m_parts[i].shift;
        const int64_t distance = std::llabs(t - clock.end);
        if (t >= clock.last - kStepBack && distance <= kNear && (best == m_parts.size() || distance < bestDistance)) {
            best = i;
            bestDistance = distance;
        }
    }
    const auto follows = [&](size_t i) {
        const int64_t t = at + m_parts[i].shift;
        return t >= clock.last - kStepBack && t <= clock.end + kLeap;
    };
    if (best == m_parts.size() && follows(clock.part))
        best = clock.part;
    for (size_t i = m_parts.size(); best == m_parts.size() && i-- > 0;)
        if (follows(i))
            best = i;
    if (best < m_parts.size() && !(lead && best > clock.part && !m_parts[best].settled))
        return best;
    // The clock starts again: the part begins where the stream's last
    // packet ended. A part the sound has begun is set anew by the pictures.
    if (best == m_parts.size() || m_parts[best].settled) {
        best = m_parts.size();
        m_parts.push_back(Part{});
        const double from = m_input->start_time != AV_NOPTS_VALUE ? m_input->start_time / double(AV_TIME_BASE) : 0;
        if (Breaks() <= kJoinsLogged)
            EngineLog::Info(EngineLog::Format("The input's clock starts again after %.2f s (joined recordings): "
                                              "the next part follows on from there%s",
                                              clock.end / double(AV_TIME_BASE) - from,
                                              Breaks() == kJoinsLogged ? " (further joins are not listed)" : ""));
    }
    m_parts[best].shift = clock.end - at;
    m_parts[best].settled = lead || m_lead < 0;
    return best;
}

} // namespace mvx::engine
