#include "engine/PictureTimeline.h"

#include <algorithm>
#include <cmath>

namespace mvx::engine {

namespace {
// Slots by which a time past a tie may still round down: far above the
// noise of floating point, far below a tick of any source's clock.
constexpr double kTieBias = 1e-6;
} // namespace

bool PictureTimeline::EmitHeld(int64_t until, const Emit& emit)
{
    // A picture shown in several slots goes to the encoder once per slot.
    for (const int64_t first = m_next; m_next < until; ++m_next) {
        if (m_next > first && m_stopping && m_stopping()) {
            m_next = until;
            break;
        }
        m_held->pts = m_next;
        if (!emit(m_held.get()))
            return false;
    }
    return true;
}

int64_t PictureTimeline::Vouched(int64_t othersReach) const
{
    return othersReach == kNoReach ? m_next : std::max(m_next, othersReach + m_offset);
}

bool PictureTimeline::Take(AVFrame* frame, double at, const Emit& emit, int64_t othersReach)
{
    // A source whose pictures sit half a frame off the grid puts each one
    // on a tie; computed in floating point, ties would fall now one way, now
    // the other (a picture shown twice beside one dropped). A tie goes to
    // the earlier slot, every time.
    int64_t slot = std::llround(at - kTieBias) + m_offset;
    at += static_cast<double>(m_offset);
    m_discontinuity = m_holding && (slot > Vouched(othersReach) + m_maxGap || slot < m_next - m_maxGap);
    if (m_discontinuity) {
        const int64_t shift = m_next + 1 - slot;
        m_offset += shift;
        slot += shift;
        at += static_cast<double>(shift);
    }
    if (m_holding) {
        // The held picture shows from m_next on until this one starts. One
        // for the same slot takes it only by being nearer to it; else the
        // held one keeps the slot and this one follows in the next. The
        // loser of a slot is dropped.
        const bool heldNearer = slot <= m_next && std::fabs(m_heldAt - double(m_next)) < std::fabs(at - double(m_next));
        if (!EmitHeld(heldNearer ? m_next + 1 : slot, emit))
            return false;
    }
    av_frame_unref(m_held.get());
    av_frame_move_ref(m_held.get(), frame);
    m_heldAt = at;
    m_holding = true;
    return true;
}

bool PictureTimeline::Finish(int64_t endSlot, const Emit& emit, int64_t othersReach)
{
    if (!m_holding)
        return true;
    m_holding = false;
    const int64_t vouched = Vouched(othersReach);
    int64_t end = endSlot + m_offset;
    if (end > vouched + m_maxGap)
        end = m_next + 1;
    end = std::max(end, vouched);
    // A picture that begins after the end is left out, unless it is the only one.
    const bool ok = EmitHeld(std::max(end, m_next == 0 ? int64_t(1) : int64_t(0)), emit);
    av_frame_unref(m_held.get());
    return ok;
}

} // namespace mvx::engine
