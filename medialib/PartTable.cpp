#include "medialib/PartTable.h"

#include <algorithm>
#include <limits>

namespace mvx {

namespace {

constexpr int64_t kNone = std::numeric_limits<int64_t>::min();
// A stream's decoding times may step back this little (rounding) and stay
// in line; a step back of a picture's or sound frame's length is a clock
// set anew, however often that happens.
constexpr int64_t kStepBack = kPartUnit / 50;
// A late packet of the part before lies no further than this past that
// part's clock: further on, its stream has gone on after a gap.
constexpr int64_t kLate = kPartUnit / 10;
// A stream that begins, or comes back after a hole, meets the clock that
// the other streams have run on to within this much: the streams of one
// part lie a little apart in the file.
constexpr int64_t kEnter = 2 * kPartUnit;
// Ahead of every stream's clock by more than this, a time is out of line.
constexpr int64_t kAhead = kPartUnit;
// Timed packets after one out of line that tell whether the clock goes on
// from it (a break, or a gap in every stream) or it was a damaged time.
constexpr size_t kConfirmPackets = 32;
// A packet's time fits a part within this much of its span.
constexpr int64_t kPartSlack = kPartUnit;
// The sound of a part may begin or end this far before or after its
// pictures and still count as ending with them (as far as a damaged time
// may lie ahead and still be taken in line).
constexpr int64_t kOwnSound = kAhead;

// The clock of one part as its packets come, stream by stream.
class Line {
public:
    bool Empty() const { return m_clock == kNone; }

    bool Fits(const ClockStamp& s) const
    {
        if (Empty())
            return true;
        const Own* own = Find(s.stream);
        if (!own)
            return s.time >= m_clock - kEnter && s.time <= m_clock + kAhead;
        if (s.time > std::max(m_clock, own->last) + kAhead)
            return false;
        // After one packet of the stream ahead of its line (a damaged time
        // that still looked in line), it goes on from the one before that;
        // coming back to that one's time is the clock set anew.
        return s.time >= own->last - kStepBack || (own->before < own->last && s.time > own->before);
    }

    void Take(const ClockStamp& s)
    {
        if (Empty())
            m_tables = s.tables;
        Own* own = Find(s.stream);
        if (!own) {
            m_own.push_back({s.stream, s.time, s.time, s.picture, ClockStamp::kNoCodec, 0});
            own = &m_own.back();
        }
        ++own->count;
        own->before = own->last;
        own->last = s.time;
        if (s.codec != ClockStamp::kNoCodec)
            own->codec = s.codec;
        m_clock = m_clock == kNone ? s.time : std::max(m_clock, s.time);
        m_all.Add(s);
        if (s.picture)
            m_pictures.Add(s);
        if (s.byte >= 0)
            m_byte = m_byte < 0 ? s.byte : std::min(m_byte, s.byte);
        if (s.stream >= 0 && s.stream < 64)
            m_streams |= uint64_t(1) << s.stream;
    }

    // Whether `s` goes on from where its stream was on this line, without
    // passing its clock: a packet the part held back.
    bool HeldBack(const ClockStamp& s) const
    {
        if (Empty() || s.time > m_clock + kLate)
            return false;
        const Own* own = Find(s.stream);
        return own ? s.time >= own->last - kStepBack : Fits(s);
    }
    // Packets of `stream` taken.
    int Count(int stream) const
    {
        const Own* own = Find(stream);
        return own ? own->count : 0;
    }

    int64_t Clock() const { return m_clock; }
    int64_t Tables() const { return m_tables; }
    // The part begins no later than `byte` in the file.
    void BeginBy(int64_t byte) { m_byte = m_byte < 0 ? byte : std::min(m_byte, byte); }
    bool Has(int stream) const { return Find(stream) != nullptr; }
    bool HasOtherThan(int stream) const
    {
        return std::any_of(m_own.begin(), m_own.end(), [stream](const Own& o) { return o.stream != stream; });
    }
    // The codec the sound of `stream` was last told to be in
    // (ClockStamp::kNoCodec: not told, or not a sound stream of the part).
    int CodecOf(int stream) const
    {
        const Own* own = Find(stream);
        return own && !own->picture ? own->codec : ClockStamp::kNoCodec;
    }
    // Whether a sound stream of the part other than `stream` was told to be
    // in another codec than `codec`.
    bool OtherSoundCodec(int stream, int codec) const
    {
        for (const Own& o : m_own)
            if (o.stream != stream && !o.picture && o.codec != ClockStamp::kNoCodec && o.codec != codec)
                return true;
        return false;
    }
    // Where its first packet begins in the file (-1: not known).
    int64_t Byte() const { return m_byte; }
    FilePart Part() const
    {
        FilePart p;
        p.byte = std::max<int64_t>(m_byte, 0);
        Span span = m_pictures.Empty() ? m_all : m_pictures;
        // Pictures that start well after the sound, or end well before it,
        // leave the part's sound standing out on its own there: the part
        // spans that too.
        if (m_all.begin < span.begin - kOwnSound)
            span.begin = m_all.begin;
        if (m_all.end > span.end + kOwnSound)
            span.end = m_all.end;
        p.start = span.begin;
        p.length = span.end - span.begin;
        p.streams = m_streams;
        p.tables = m_tables;
        return p;
    }

private:
    struct Own {
        int stream;
        int64_t last;
        int64_t before;
        bool picture;
        int codec;
        int count;
    };
    const Own* Find(int stream) const
    {
        for (const Own& o : m_own)
            if (o.stream == stream)
                return &o;
        return nullptr;
    }
    Own* Find(int stream) { return const_cast<Own*>(static_cast<const Line*>(this)->Find(stream)); }

    struct Span {
        int64_t begin = kNone;
        int64_t end = kNone;
        bool Empty() const { return begin == kNone; }
        void Add(const ClockStamp& s)
        {
            const int64_t shown = s.Shown();
            begin = Empty() ? shown : std::min(begin, shown);
            end = std::max(end == kNone ? shown : end, shown + std::max<int64_t>(s.duration, 0));
        }
    };

    std::vector<Own> m_own;
    int64_t m_clock = kNone;
    Span m_all, m_pictures;
    int64_t m_byte = -1;
    uint64_t m_streams = 0;
    int64_t m_tables = 0;
};

// Whether the packets after stamps[at], which is out of line with `current`,
// go on from its time: every stream seen among the next packets ends them on
// the new clock, none on the old one. A lone damaged time fails: the packets
// after it go on from the old clock.
bool ClockGoesOn(const std::vector<ClockStamp>& stamps, size_t at, Line current)
{
    Line fresh;
    fresh.Take(stamps[at]);
    struct Vote {
        int stream;
        bool fresh;
    };
    std::vector<Vote> votes;
    const auto voteOf = [&](int stream) -> Vote* {
        for (Vote& v : votes)
            if (v.stream == stream)
                return &v;
        return nullptr;
    };
    votes.push_back({stamps[at].stream, true});
    const auto alone = [&votes](int stream) {
        return std::all_of(votes.begin(), votes.end(), [&](const Vote& o) { return !o.fresh || o.stream == stream; });
    };
    const size_t end = std::min(stamps.size(), at + 1 + kConfirmPackets);
    bool left = false;
    for (size_t i = at + 1; i < end; ++i) {
        const ClockStamp& s = stamps[i];
        Vote* v = voteOf(s.stream);
        // A stream that has gone over to the new clock is looked at there
        // first: short parts may cover the same times.
        const bool wasFresh = v && v->fresh;
        // A stream that has run on the new clock and leaves it: a clock set
        // anew once more, past which the packets tell nothing of this one.
        // Back on the old clock, where no other stream went over, the new
        // one was a damaged time that a packet without a time of its own
        // counted on from (the media library guesses such times).
        if (wasFresh && fresh.Count(s.stream) > 1 && !fresh.Fits(s)) {
            if (alone(s.stream) && current.Fits(s))
                return false;
            left = true;
            break;
        }
        bool isFresh;
        if (wasFresh && fresh.Fits(s))
            isFresh = true;
        else if (!v && !current.Has(s.stream) && fresh.Fits(s))
            isFresh = true;  // a stream that begins after the new clock's start begins on it
        else if (current.Fits(s))
            isFresh = false;
        else if (fresh.Fits(s))
            isFresh = true;
        else
            continue;
        (isFresh ? fresh : current).Take(s);
        if (v)
            v->fresh = isFresh;
        else
            votes.push_back({s.stream, isFresh});
    }
    // A new clock that only its own stream shows, up to the file's end,
    // where the part has other streams, is a damaged time as well.
    if (!left && end < at + 1 + kConfirmPackets && alone(stamps[at].stream) &&
        current.HasOtherThan(stamps[at].stream))
        return false;
    bool any = false;
    for (const Vote& v : votes) {
        if (!v.fresh)
            return false;
        any = true;
    }
    return any;
}

// Whether stamps[at], which fits `current`, is the first packet of the next
// recording, after one no longer than a stream may begin behind the clock:
// a stream the part has not carried begins behind the part's clock, and the
// part's own streams, in the packets that follow it in the file, step back
// to its clock at once instead of going on.
bool BeginsTheNext(const std::vector<ClockStamp>& stamps, size_t at, const Line& current)
{
    const ClockStamp& s = stamps[at];
    if (s.afterSkip || current.Empty() || current.Has(s.stream) || s.time >= current.Clock() - kStepBack)
        return false;
    Line fresh;
    fresh.Take(s);
    bool carried = false;
    const size_t end = std::min(stamps.size(), at + 1 + kConfirmPackets);
    for (size_t i = at + 1; i < end; ++i) {
        const ClockStamp& n = stamps[i];
        if (!current.Has(n.stream)) {
            if (fresh.Fits(n))
                fresh.Take(n);
            continue;
        }
        // A late packet of the part, from before `s` in the file.
        if (n.byte >= 0 && s.byte >= 0 && n.byte < s.byte)
            continue;
        if (current.Fits(n) || !fresh.Fits(n))
            return false;
        fresh.Take(n);
        carried = true;
    }
    return carried;
}

// Whether stamps[at], which fits `current`, begins a stretch of sound in
// another codec on the running clock: its stream's sound was told to be in
// another codec before, or it is a stream new to the part while the part's
// sound of another codec does not go on beside it (two sound streams that run
// together, as two languages do, are no change).
bool SoundCodecChanges(const std::vector<ClockStamp>& stamps, size_t at, const Line& current)
{
    const ClockStamp& s = stamps[at];
    if (s.picture || s.codec == ClockStamp::kNoCodec || current.Empty() || s.afterSkip)
        return false;
    const int own = current.CodecOf(s.stream);
    if (own != ClockStamp::kNoCodec)
        return own != s.codec;
    if (current.Has(s.stream) || !current.OtherSoundCodec(s.stream, s.codec))
        return false;
    const size_t end = std::min(stamps.size(), at + 1 + kConfirmPackets);
    for (size_t i = at + 1; i < end; ++i) {
        const ClockStamp& n = stamps[i];
        const int other = current.CodecOf(n.stream);
        if (!n.picture && n.stream != s.stream && other != ClockStamp::kNoCodec && other != s.codec &&
            n.time >= s.time - kStepBack)
            return false;
    }
    return true;
}

} // namespace

PartTable PartTable::Plain(int64_t start, int64_t length, bool checkTimes, uint64_t streams)
{
    PartTable t;
    FilePart p;
    p.start = start;
    p.length = length;
    p.streams = streams;
    t.m_parts.push_back(p);
    t.m_checked = checkTimes && length >= 0;
    return t;
}

PartTable PartTable::FromStamps(const std::vector<ClockStamp>& stamps)
{
    std::vector<FilePart> parts;
    // As each part closes: whether the part after it runs on its clock.
    std::vector<bool> onClock;
    Line current, before;
    for (size_t i = 0; i < stamps.size(); ++i) {
        const ClockStamp& s = stamps[i];
        // A packet that lies before the part began, of a stream the part
        // has not carried yet, is a late one of the part before: its
        // stream's reader held it back until that stream's next bytes, past
        // a part without it (a picture of a part before one whose pictures
        // are in another stream).
        if (!current.Empty() && s.tables != current.Tables()) {
            // A recording that names its streams anew in its own tables: a
            // part of its own from where they begin, on the running clock
            // where its times go on.
            parts.push_back(current.Part());
            onClock.push_back(current.Fits(s));
            before = current;
            current = Line();
            current.Take(s);
            current.BeginBy(s.tables);
            continue;
        }
        // Packets read by other tables than the part before's are none of its.
        const bool ofBefore = !before.Empty() && s.tables == before.Tables();
        if (ofBefore && !current.Has(s.stream) && s.byte >= 0 && s.byte < current.Byte() && before.Fits(s)) {
            before.Take(s);
            parts.back() = before.Part();
            continue;
        }
        // A late packet of the part before one whose sound changed its
        // codec on the running clock, in that part's codec: its stream's
        // reader held it back until that stream's next bytes.
        if (ofBefore && onClock.back() && s.codec != ClockStamp::kNoCodec && !current.Has(s.stream) &&
            before.CodecOf(s.stream) == s.codec && before.Fits(s)) {
            before.Take(s);
            parts.back() = before.Part();
            continue;
        }
        if ((current.Fits(s) && !BeginsTheNext(stamps, i, current)) || s.afterSkip) {
            if (SoundCodecChanges(stamps, i, current)) {
                // The clock runs on into a part of another codec.
                parts.push_back(current.Part());
                onClock.push_back(true);
                before = current;
                current = Line();
            }
            current.Take(s);
            continue;
        }
        // A late packet of the part before.
        if (ofBefore && before.HeldBack(s)) {
            before.Take(s);
            parts.back() = before.Part();
            continue;
        }
        if (!ClockGoesOn(stamps, i, current))
            continue;  // a damaged time
        const bool stepsBack = s.time < current.Clock() - kStepBack;
        const bool leaps = s.time > current.Clock() + kPartLeap;
        if (!stepsBack && !leaps) {
            // Every stream goes on after a gap: the part keeps it.
            current.Take(s);
            continue;
        }
        parts.push_back(current.Part());
        onClock.push_back(false);
        before = current;
        current = Line();
        current.Take(s);
    }
    if (!current.Empty())
        parts.push_back(current.Part());
    // Now of each part: whether it runs on the clock of the part before.
    onClock.insert(onClock.begin(), false);
    PartTable t;
    if (parts.empty())
        return t;
    parts.front().byte = 0;
    for (size_t i = 1; i < parts.size(); ++i) {
        // A part on the running clock lies where its clock says; a part
        // whose clock starts again follows on from the end of the one before.
        parts[i].joined = onClock[i] ? std::max(parts[i - 1].joined,
                                                parts[i - 1].joined + parts[i].start - parts[i - 1].start)
                                     : parts[i - 1].joined + parts[i - 1].length;
        // A late packet of a part may lie past where the next one begins.
        parts[i].byte = std::max(parts[i].byte, parts[i - 1].byte);
    }
    t.m_parts = std::move(parts);
    t.m_checked = true;
    return t;
}

int64_t PartTable::Length() const
{
    if (m_parts.empty() || m_parts.back().length < 0)
        return -1;
    return m_parts.back().joined + m_parts.back().length;
}

size_t PartTable::PartAt(int64_t at) const
{
    size_t k = 0;
    while (k + 1 < m_parts.size() && m_parts[k + 1].joined <= at)
        ++k;
    return k;
}

int64_t PartTable::Shift(size_t part) const
{
    if (part >= m_parts.size())
        return 0;
    return m_parts[part].joined + m_parts.front().start - m_parts[part].start;
}

int PartTable::Locate(int64_t byte, int64_t time, size_t hint) const
{
    if (m_parts.empty())
        return 0;
    size_t k = std::min(hint, m_parts.size() - 1);
    if (byte >= 0) {
        k = 0;
        while (k + 1 < m_parts.size() && m_parts[k + 1].byte <= byte)
            ++k;
    }
    if (!m_checked)
        return static_cast<int>(k);
    const auto fits = [&](size_t i) {
        const FilePart& p = m_parts[i];
        return time >= p.start - kPartSlack && time <= p.End() + kPartSlack;
    };
    if (fits(k))
        return static_cast<int>(k);
    if (k > 0 && fits(k - 1))
        return static_cast<int>(k - 1);
    if (k + 1 < m_parts.size() && fits(k + 1))
        return static_cast<int>(k + 1);
    return -1;
}

} // namespace mvx
