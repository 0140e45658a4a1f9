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

int64_t PictureTimeline::Vouched(int64_t othersReach, int64_t offset) const
{
    return othersReach == kNoReach ? m_next : std::max(m_next, othersReach + offset);
}

bool PictureTimeline::InLine(int64_t own, int64_t offset, int64_t othersReach) const
{
    const int64_t slot = own + offset;
    return slot <= Vouched(othersReach, offset) + m_maxGap && slot >= m_next - m_maxGap;
}

bool PictureTimeline::Take(AVFrame* frame, double at, const Emit& emit, int64_t othersReach)
{
    // A source whose pictures sit half a frame off the grid puts each one
    // on a tie; computed in floating point, ties would fall now one way, now
    // the other (a picture shown twice beside one dropped). A tie goes to
    // the earlier slot, every time.
    const int64_t own = std::llround(at - kTieBias);
    // A clock that jumped once and comes back (a damaged time, not a new
    // clock) is followed back: its pictures keep their own slots again.
    if (m_offset != 0 && m_holding && InLine(own, 0, othersReach))
        m_offset = 0;
    int64_t slot = own + m_offset;
    at += static_cast<double>(m_offset);
    m_discontinuity = m_holding && !InLine(own, m_offset, othersReach);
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
    // The other streams' end is where the file ends, whatever jumps the
    // pictures' own clock made on the way.
    const int64_t vouched = Vouched(othersReach, 0);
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
