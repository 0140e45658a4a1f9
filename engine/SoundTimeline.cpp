#include "engine/SoundTimeline.h"

#include <algorithm>

extern "C" {
#include <libavutil/avutil.h>
}

namespace mvx::engine {

SoundTimeline::Placement SoundTimeline::Place(int64_t pts, int64_t samples, int64_t othersReach)
{
    Placement p;
    if (pts != AV_NOPTS_VALUE)
        pts += m_offset;
    else if (!m_placed && m_heard != AV_NOPTS_VALUE)
        pts = m_heard;  // before the origin: it follows the frame heard before it
    const int64_t heard = pts;
    if (m_next == AV_NOPTS_VALUE)
        m_next = pts != AV_NOPTS_VALUE ? pts : 0;
    int64_t gap = pts == AV_NOPTS_VALUE ? 0 : pts - m_next;
    const int64_t vouched = othersReach == kNoReach ? m_next : std::max(m_next, othersReach);
    // Until sound has reached the origin, sound before it is what reading
    // from the key picture before the start point brings, however far
    // before: it is left out, not taken for a clock that steps back.
    const bool beforeOrigin = !m_placed && gap < 0;
    m_discontinuity = !beforeOrigin && ((gap > 0 && pts > vouched + m_maxGap) || gap < -m_maxGap);
    if (m_discontinuity) {
        m_offset -= gap;
        gap = 0;
    }
    if (gap > m_tolerance)
        p.silence = gap;
    else if (gap < -m_tolerance)
        p.drop = std::min(-gap, samples);
    p.pts = m_next + p.silence;
    m_next = p.pts + samples - p.drop;
    m_placed = m_placed || p.drop < samples;
    m_heard = (heard != AV_NOPTS_VALUE ? heard : p.pts) + samples;
    return p;
}

} // namespace mvx::engine
