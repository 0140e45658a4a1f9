#include "engine/ClockBreaks.h"

#include "engine/EngineLog.h"

#include <algorithm>
#include <utility>

namespace mvx::engine {

namespace {
// Joins and damaged times named in the log, at most: a damaged stream may
// have many.
constexpr int kLogged = 20;
// A time may step back this little behind its stream's, lie this far ahead
// of every stream's, and a stream that begins meets the others within this.
constexpr int64_t kStepBack = mvx::kPartUnit / 10;
constexpr int64_t kAhead = mvx::kPartUnit;
constexpr int64_t kEnter = 2 * mvx::kPartUnit;
} // namespace

ClockBreaks::ClockBreaks(const AVFormatContext* input, mvx::PartTable parts)
    : m_input(input), m_parts(std::move(parts))
{
    m_holdToLine = input->iformat && (input->iformat->flags & AVFMT_TS_DISCONT);
    m_last.resize(input->nb_streams);
    if (!m_parts.Joined() || input->start_time == AV_NOPTS_VALUE)
        return;
    const std::vector<mvx::FilePart>& p = m_parts.Parts();
    const int64_t off = input->start_time - p.front().start;
    if (p.front().length < mvx::kPartUnit && (off > mvx::kPartLeap || off < -mvx::kPartLeap)) {
        m_damagedFirst = true;
        m_anchor = input->start_time - p[1].start - m_parts.Shift(1);
    }
}

void ClockBreaks::Reset(size_t part)
{
    m_part = m_latest = part;
    m_joins = 0;
    ClearLine();
}

void ClockBreaks::ClearLine()
{
    for (Last& l : m_last)
        l = Last();
    m_clock = m_pending = INT64_MIN;
}

bool ClockBreaks::InLine(int stream, int64_t own)
{
    // The reader may add streams as it meets them.
    if (static_cast<size_t>(stream) >= m_last.size())
        m_last.resize(static_cast<size_t>(stream) + 1);
    Last& l = m_last[static_cast<size_t>(stream)];
    bool fits = m_clock == INT64_MIN;
    if (!fits && l.last == INT64_MIN)
        fits = own >= m_clock - kEnter && own <= m_clock + kAhead;
    else if (!fits)
        fits = own >= std::min(l.last, l.before) - kStepBack && own <= std::max(m_clock, l.last) + kAhead;
    if (!fits) {
        // The clock goes on from a time out of line once the next packet
        // out of line lands near it: a gap every stream leaves. A damaged
        // time stands alone.
        const bool followed = m_pending != INT64_MIN && own >= m_pending - kEnter && own <= m_pending + kAhead;
        m_pending = own;
        if (!followed)
            return false;
        ClearLine();
    }
    m_pending = INT64_MIN;
    l.before = l.last == INT64_MIN ? own : l.last;
    l.last = own;
    m_clock = m_clock == INT64_MIN ? own : std::max(m_clock, own);
    return true;
}

void ClockBreaks::Mend(AVPacket* packet)
{
    if (packet->stream_index < 0 || static_cast<unsigned>(packet->stream_index) >= m_input->nb_streams)
        return;
    const AVRational base = m_input->streams[packet->stream_index]->time_base;
    const int64_t own = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
    if (own != AV_NOPTS_VALUE) {
        const int64_t time = av_rescale_q(own, base, AV_TIME_BASE_Q);
        const int part = m_parts.Locate(packet->pos, time, m_part);
        if (part >= 0 && static_cast<size_t>(part) != m_part)
            ClearLine();
        // A shown time stands for the decoding time only where pictures are
        // shown in their order.
        const bool lined = m_holdToLine && !(part == 0 && m_damagedFirst) &&
                           (packet->dts != AV_NOPTS_VALUE ||
                            m_input->streams[packet->stream_index]->codecpar->video_delay == 0);
        if (part < 0 || (lined && !InLine(packet->stream_index, time))) {
            if (++m_damaged <= kLogged)
                EngineLog::Info(EngineLog::Format("A packet's time is out of line with the input's clock (damaged): "
                                                  "it follows the packet before%s",
                                                  m_damaged == kLogged ? " (further ones are not listed)" : ""));
            packet->pts = packet->dts = AV_NOPTS_VALUE;
            return;
        }
        if (part == 0 && m_damagedFirst) {
            packet->pts = packet->dts = AV_NOPTS_VALUE;
            return;
        }
        m_part = static_cast<size_t>(part);
    }
    if (m_part > m_latest && !(m_part == 1 && m_damagedFirst)) {
        m_latest = m_part;
        if (++m_joins <= kLogged) {
            const mvx::FilePart& p = m_parts.Parts()[m_part];
            EngineLog::Info(EngineLog::Format("The input's clock starts again after %.2f s (joined recordings): "
                                              "the next part follows on from there%s",
                                              p.joined / double(AV_TIME_BASE),
                                              m_joins == kLogged ? " (further joins are not listed)" : ""));
        }
    }
    const int64_t shift = m_parts.Shift(m_part) + m_anchor;
    if (shift == 0)
        return;
    const int64_t moved = av_rescale_q(shift, AV_TIME_BASE_Q, base);
    if (packet->pts != AV_NOPTS_VALUE)
        packet->pts += moved;
    if (packet->dts != AV_NOPTS_VALUE)
        packet->dts += moved;
}

} // namespace mvx::engine
