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
// Packets of one stream out of line together that tell the clock goes on
// from them: more than the frames one damaged packet may hold.
constexpr int kConfirmRun = 8;
// A stream that steps back this far starts again on a new clock; a late
// packet of a part lies no further than kLate past that part's end.
constexpr int64_t kJoinStep = mvx::kPartUnit / 50;
constexpr int64_t kLate = mvx::kPartUnit / 10;

double Seconds(int64_t us) { return us / double(AV_TIME_BASE); }
} // namespace

ClockBreaks::ClockBreaks(const AVFormatContext* input, mvx::PartTable parts)
    : m_input(input), m_parts(std::move(parts))
{
    m_holdToLine = input->iformat && (input->iformat->flags & AVFMT_TS_DISCONT);
    m_last.resize(input->nb_streams);
    if (m_parts.Joined() && input->start_time != AV_NOPTS_VALUE) {
        const std::vector<mvx::FilePart>& p = m_parts.Parts();
        const int64_t off = input->start_time - p.front().start;
        if (p.front().length < mvx::kPartUnit && (off > mvx::kPartLeap || off < -mvx::kPartLeap)) {
            m_damagedFirst = true;
            m_anchor = input->start_time - p[1].start - m_parts.Shift(1);
        }
    }
    Reset();
}

void ClockBreaks::Reset(size_t part)
{
    m_part = m_latest = part;
    m_joins = m_ownJoins = 0;
    ClearLine();
    m_shifts.assign(std::max<size_t>(m_parts.Parts().size(), 1), 0);
    for (size_t k = 0; k < m_shifts.size(); ++k)
        m_shifts[k] = m_parts.Shift(k) + m_anchor;
    m_pictureEnd = m_end = INT64_MIN;
    m_ownInPart = false;
    m_settled = true;
    m_met.assign(m_input->nb_streams, Met());
}

bool ClockBreaks::LateOfPartBefore(int stream, size_t part, int64_t own) const
{
    if (part == 0 || static_cast<size_t>(stream) >= m_met.size())
        return false;
    const Met& met = m_met[static_cast<size_t>(stream)];
    if (met.own == INT64_MIN || met.part + 1 != part || (met.part == 0 && m_damagedFirst))
        return false;
    // Parts on one running clock put the packet in the same place either way.
    if (m_parts.Shift(met.part) == m_parts.Shift(part))
        return false;
    return own >= met.own - kJoinStep && own <= m_parts.Parts()[met.part].End() + kLate;
}

void ClockBreaks::MoveBy(AVPacket* packet, AVRational base, int64_t shift)
{
    if (shift == 0)
        return;
    const int64_t moved = av_rescale_q(shift, AV_TIME_BASE_Q, base);
    if (packet->pts != AV_NOPTS_VALUE)
        packet->pts += moved;
    if (packet->dts != AV_NOPTS_VALUE)
        packet->dts += moved;
}

size_t ClockBreaks::PartAt(int64_t at) const
{
    // The joined timeline of an input whose first part is a damaged time
    // begins with the second part.
    return m_parts.PartAt(at + (m_damagedFirst ? m_parts.Parts()[1].joined : 0));
}

int64_t ClockBreaks::OwnTime(size_t part, int64_t time) const { return time - m_parts.Shift(part) - m_anchor; }

void ClockBreaks::ClearLine()
{
    for (Last& l : m_last)
        l = Last();
    m_clock = m_pending = INT64_MIN;
    m_pendingStream = -1;
    m_pendingRun = 0;
    m_begunStream = -1;
    m_begunOwn = m_begunClock = INT64_MIN;
}

AVMediaType ClockBreaks::Kind(int stream) const
{
    return stream >= 0 && static_cast<unsigned>(stream) < m_input->nb_streams
               ? m_input->streams[stream]->codecpar->codec_type
               : AVMEDIA_TYPE_UNKNOWN;
}

bool ClockBreaks::IsPicture(int stream) const { return Kind(stream) == AVMEDIA_TYPE_VIDEO; }

void ClockBreaks::LogDamage()
{
    if (++m_damaged <= kLogged)
        EngineLog::Info(EngineLog::Format("A packet's time is out of line with the input's clock (damaged): "
                                          "it follows the packet before%s",
                                          m_damaged == kLogged ? " (further ones are not listed)" : ""));
}

ClockBreaks::Verdict ClockBreaks::Judge(int stream, int64_t own)
{
    // The reader may add streams as it meets them.
    if (static_cast<size_t>(stream) >= m_last.size())
        m_last.resize(static_cast<size_t>(stream) + 1);
    const Last& l = m_last[static_cast<size_t>(stream)];
    const auto near = [](int64_t a, int64_t b) { return a >= b - kEnter && a <= b + kAhead; };
    bool fits = m_clock == INT64_MIN;
    const bool begins = !fits && l.last == INT64_MIN;
    if (begins)
        fits = own >= m_clock - kEnter && own <= m_clock + kAhead;
    else if (!fits)
        fits = own >= std::min(l.last, l.before) - kStepBack && own <= std::max(m_clock, l.last) + kAhead;
    if (begins && fits && own < m_clock - kStepBack) {
        // A stream beginning behind the clock, where another one's time
        // stepped back to: the two begin a recording joined on.
        if (m_pending != INT64_MIN && stream != m_pendingStream && near(own, m_pending))
            return Verdict::GoesOn;
        m_begunStream = stream;
        m_begunOwn = own;
        m_begunClock = m_clock;
    }
    if (!fits && m_begunStream >= 0 && m_begunStream != stream && m_clock <= m_begunClock + kEnter &&
        near(own, m_begunOwn)) {
        // Another stream steps back to where one began lately.
        m_pending = own;
        m_pendingStream = stream;
        return Verdict::GoesOn;
    }
    // A stream of the kind that goes on beside one that began lately: the
    // new one is no stream carried on anew (a second language, say).
    if (fits && m_begunStream >= 0 && stream != m_begunStream && Kind(stream) == Kind(m_begunStream))
        m_begunStream = -1;
    if (fits) {
        // A time out of line that the packets after it do not follow was
        // damage.
        if (m_pending != INT64_MIN)
            LogDamage();
        m_pending = INT64_MIN;
        return Verdict::InLine;
    }
    // The clock goes on from a time out of line once a packet of another
    // stream out of line lands near it, or a run of its own stream's does
    // (an input of one stream). A damaged time stands alone: its packet's
    // frames, which the reader may hand out as several packets, do not
    // tell.
    if (m_pending != INT64_MIN && own >= m_pending - kEnter && own <= m_pending + kAhead) {
        if (stream != m_pendingStream || ++m_pendingRun >= kConfirmRun)
            return Verdict::GoesOn;
        return Verdict::Out;
    }
    if (m_pending != INT64_MIN)
        LogDamage();
    m_pending = own;
    m_pendingStream = stream;
    m_pendingRun = 1;
    return Verdict::Out;
}

bool ClockBreaks::Take(int stream, int64_t own, int64_t duration)
{
    Last& l = m_last[static_cast<size_t>(stream)];
    const bool first = l.last == INT64_MIN;
    // Sound packets may hold several frames while saying the length of one:
    // the step from the packet before tells more.
    const int64_t step = first ? 0 : own - l.last;
    l.before = first ? own : l.last;
    l.last = own;
    l.end = std::max(l.end, own + std::max(duration, step > 0 && step < kAhead ? step : 0));
    m_clock = m_clock == INT64_MIN ? own : std::max(m_clock, own);
    return first;
}

void ClockBreaks::Reach(int64_t end, bool picture)
{
    m_end = std::max(m_end, end);
    if (picture)
        m_pictureEnd = std::max(m_pictureEnd, end);
}

void ClockBreaks::Enter(size_t part)
{
    const std::vector<mvx::FilePart>& parts = m_parts.Parts();
    if (m_ownInPart) {
        // The latest part held parts of the engine's own: the parts after it
        // follow on from where its last stretch ended, not from where the
        // table thinks the part ends.
        const int64_t end = m_pictureEnd != INT64_MIN ? m_pictureEnd : m_end;
        if (end != INT64_MIN) {
            const int64_t listedEnd = parts[m_latest].End() + m_parts.Shift(m_latest) + m_anchor;
            const int64_t extra = end + m_shifts[m_latest] - listedEnd;
            for (size_t k = m_latest + 1; k < m_shifts.size(); ++k)
                m_shifts[k] = m_parts.Shift(k) + m_anchor + extra;
        }
    }
    const size_t before = m_latest;
    m_latest = part;
    m_pictureEnd = m_end = INT64_MIN;
    m_ownInPart = false;
    m_settled = true;
    if (part == 1 && m_damagedFirst)
        return;
    if (++m_joins > kLogged)
        return;
    const char* further = m_joins == kLogged ? " (further joins are not listed)" : "";
    // A part on the clock the part before runs on is a change of the
    // sound's codec, not a join of recordings.
    const double at = Seconds(parts[part].joined + m_shifts[part] - m_parts.Shift(part) - m_anchor);
    if (m_parts.Shift(part) == m_parts.Shift(before))
        EngineLog::Info(EngineLog::Format("The input's sound changes its codec after %.2f s on the clock it runs "
                                          "on: the next part is read in the new codec%s",
                                          at, further));
    else
        EngineLog::Info(EngineLog::Format("The input's clock starts again after %.2f s (joined recordings): "
                                          "the next part follows on from there%s",
                                          at, further));
}

void ClockBreaks::GoOn()
{
    const int64_t first = m_pending;
    const int stream = m_pendingStream;
    const bool stepsBack = first < m_clock;
    const bool leaps = first > m_clock + mvx::kPartLeap;
    // (A late packet of a part left behind has no stretch to follow on from.)
    if ((stepsBack || leaps) && m_part == m_latest) {
        // A join the table does not list: the stretch from here follows on
        // from the one before it. The packet that waited lost its time and
        // follows its stream's packet before, so its stream tells the shift;
        // pictures tell it better, once they come.
        m_endsBefore.assign(m_last.size(), INT64_MIN);
        bool pictures = false;
        for (size_t s = 0; s < m_last.size(); ++s) {
            m_endsBefore[s] = m_last[s].end;
            pictures = pictures || (m_last[s].end != INT64_MIN && IsPicture(static_cast<int>(s)));
        }
        const int64_t endBefore = stream >= 0 && m_last[static_cast<size_t>(stream)].end != INT64_MIN
                                      ? m_last[static_cast<size_t>(stream)].end
                                      : m_end;
        const int64_t reached = m_pictureEnd != INT64_MIN ? m_pictureEnd : m_end != INT64_MIN ? m_end : m_clock;
        const int64_t at = reached + m_shifts[m_latest] - m_parts.Parts().front().start - m_anchor;
        m_shiftBefore = m_shifts[m_latest];
        if (endBefore != INT64_MIN)
            m_shifts[m_latest] += endBefore - first;
        m_settled = !pictures || IsPicture(stream);
        m_ownInPart = true;
        ++m_ownJoins;
        m_pictureEnd = m_end = INT64_MIN;
        if (++m_joins <= kLogged) {
            const char* further = m_joins == kLogged ? " (further joins are not listed)" : "";
            if (leaps)
                EngineLog::Info(EngineLog::Format(
                    "The input's clock leaps %.2f s ahead after %.2f s, at a join not among the listed parts: "
                    "the next part follows on from there, and the length converted differs from the one listed%s",
                    Seconds(first - m_clock), Seconds(at), further));
            else
                EngineLog::Info(EngineLog::Format(
                    "The input's clock starts again after %.2f s (joined recordings), at a join not among the "
                    "listed parts: the next part follows on from there, and the length converted differs from the "
                    "one listed%s",
                    Seconds(at), further));
        }
    }
    ClearLine();
}

void ClockBreaks::Mend(AVPacket* packet)
{
    if (packet->stream_index < 0 || static_cast<unsigned>(packet->stream_index) >= m_input->nb_streams)
        return;
    const int stream = packet->stream_index;
    const AVStream* st = m_input->streams[stream];
    const AVRational base = st->time_base;
    const int64_t own = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
    if (own != AV_NOPTS_VALUE) {
        const int64_t time = av_rescale_q(own, base, AV_TIME_BASE_Q);
        const int64_t duration = packet->duration > 0 ? av_rescale_q(packet->duration, base, AV_TIME_BASE_Q) : 0;
        const int found = m_parts.Locate(packet->pos, time, m_part);
        if (static_cast<size_t>(stream) >= m_met.size())
            m_met.resize(static_cast<size_t>(stream) + 1);
        if (found > 0 && LateOfPartBefore(stream, static_cast<size_t>(found), time)) {
            // Its stream's reader held it back past the start of the next
            // part: the packets around it stay where they are.
            Met& met = m_met[static_cast<size_t>(stream)];
            met.own = time;
            MoveBy(packet, base, m_shifts[std::min(met.part, m_shifts.size() - 1)]);
            return;
        }
        if (found >= 0 && static_cast<size_t>(found) != m_part)
            ClearLine();
        // A shown time stands for the decoding time only where pictures are
        // shown in their order.
        const bool lined = m_holdToLine && !(found == 0 && m_damagedFirst) &&
                           (packet->dts != AV_NOPTS_VALUE || st->codecpar->video_delay == 0);
        // A time that fits no listed part may still be in line with the
        // clock the engine follows: a part of its own.
        if ((found < 0 && !lined) || (found == 0 && m_damagedFirst)) {
            if (found < 0)
                LogDamage();
            packet->pts = packet->dts = AV_NOPTS_VALUE;
            return;
        }
        const size_t part = found >= 0 ? static_cast<size_t>(found) : m_part;
        if (part > m_latest)
            Enter(part);
        m_part = part;
        if (lined) {
            const Verdict verdict = Judge(stream, time);
            if (verdict == Verdict::Out) {
                packet->pts = packet->dts = AV_NOPTS_VALUE;
                return;
            }
            if (verdict == Verdict::GoesOn)
                GoOn();
            const bool first = Take(stream, time, duration);
            if (first && !m_settled && part == m_latest && IsPicture(stream) &&
                static_cast<size_t>(stream) < m_endsBefore.size() && m_endsBefore[stream] != INT64_MIN) {
                // The first picture of a part of the engine's own that sound
                // began: it follows on from the pictures before.
                m_shifts[m_latest] = m_shiftBefore + m_endsBefore[stream] - time;
                m_settled = true;
            }
        }
        m_met[static_cast<size_t>(stream)] = {part, time};
        if (part == m_latest) {
            const bool picture = IsPicture(stream);
            const int64_t shown =
                picture && packet->pts != AV_NOPTS_VALUE ? av_rescale_q(packet->pts, base, AV_TIME_BASE_Q) : time;
            Reach(shown + duration, picture);
        }
    }
    MoveBy(packet, base, m_shifts[std::min(m_part, m_shifts.size() - 1)]);
}

} // namespace mvx::engine
