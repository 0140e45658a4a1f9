#include "engine/ClockBreaks.h"

#include "engine/EngineLog.h"

#include <utility>

namespace mvx::engine {

namespace {
// Joins and damaged times named in the log, at most: a damaged stream may
// have many.
constexpr int kLogged = 20;
} // namespace

ClockBreaks::ClockBreaks(const AVFormatContext* input, mvx::PartTable parts)
    : m_input(input), m_parts(std::move(parts))
{
}

void ClockBreaks::Reset(size_t part)
{
    m_part = m_latest = part;
    m_joins = 0;
}

void ClockBreaks::Mend(AVPacket* packet)
{
    if (packet->stream_index < 0 || static_cast<unsigned>(packet->stream_index) >= m_input->nb_streams)
        return;
    const AVRational base = m_input->streams[packet->stream_index]->time_base;
    const int64_t own = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
    if (own != AV_NOPTS_VALUE) {
        const int part = m_parts.Locate(packet->pos, av_rescale_q(own, base, AV_TIME_BASE_Q), m_part);
        if (part < 0) {
            if (++m_damaged <= kLogged)
                EngineLog::Info(EngineLog::Format("A packet's time is out of line with the input's clock (damaged): "
                                                  "it follows the packet before%s",
                                                  m_damaged == kLogged ? " (further ones are not listed)" : ""));
            packet->pts = packet->dts = AV_NOPTS_VALUE;
            return;
        }
        m_part = static_cast<size_t>(part);
    }
    if (m_part > m_latest) {
        m_latest = m_part;
        if (++m_joins <= kLogged) {
            const mvx::FilePart& p = m_parts.Parts()[m_part];
            EngineLog::Info(EngineLog::Format("The input's clock starts again after %.2f s (joined recordings): "
                                              "the next part follows on from there%s",
                                              p.joined / double(AV_TIME_BASE),
                                              m_joins == kLogged ? " (further joins are not listed)" : ""));
        }
    }
    const int64_t shift = m_parts.Shift(m_part);
    if (shift == 0)
        return;
    const int64_t moved = av_rescale_q(shift, AV_TIME_BASE_Q, base);
    if (packet->pts != AV_NOPTS_VALUE)
        packet->pts += moved;
    if (packet->dts != AV_NOPTS_VALUE)
        packet->dts += moved;
}

} // namespace mvx::engine
