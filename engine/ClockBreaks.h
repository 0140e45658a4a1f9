// Puts the packets of an input joined from recordings (camcorder or TV
// recordings put end to end, each part's clock starting again) on one
// timeline, where each part follows on from the one before, the same for
// every stream: the media library's table of the input's parts
// (medialib/PartTable.h) says which part a packet belongs to and where that
// part lies. A packet whose time fits no part around it carries a damaged
// time: its time is taken away, so that it follows the packet before it.
// Within a part, the engine holds each packet to the clock its streams
// share as it reads them: a time ahead of every stream's by more than a
// second, or back behind its own stream's, is damage unless the next
// packets go on from it, since the table is told from the times of places
// spread over a large file, not from each packet.
//
// Where the next packets do go on from such a time, the engine has met a
// join the table did not list (it reads every packet; the table may have
// been told from places that all looked in line): a step back, or a leap
// ahead of more than mvx::kPartLeap, begins a part of the engine's own,
// which follows on from the stretch before it as a listed part would; the
// listed parts after it follow on from it in turn. A shorter leap ahead is a
// gap every stream leaves, which the part keeps.
//
// A recording joined on may carry its streams anew (a transport stream's
// sound on another packet number): a stream that begins behind the clock,
// near where another stream steps back to, confirms that step as the other
// stream's packets would, unless a stream of its kind goes on beside it.
//
// A part's streams lie a little apart in the file: a packet whose bytes lie
// in the next part already, but whose time goes on from its stream's latest
// one in the part before (the stream has not been met in the new part
// yet), is a late packet of the part before and keeps that part's place.
//
// A first part of less than a second that lies far from where the input
// starts is a damaged time at the very start, taken for a part of its own:
// its packets' times are taken away, and the joined timeline begins with
// the next part, where the input starts.
//
// Threads: used by the one thread that reads the input.
#pragma once

#include "engine/FfmpegPtr.h"
#include "medialib/PartTable.h"

#include <vector>

namespace mvx::engine {

class ClockBreaks {
public:
    // For the streams of `input`, which must outlive this object.
    ClockBreaks(const AVFormatContext* input, mvx::PartTable parts);

    const mvx::PartTable& Parts() const { return m_parts; }

    // Moves the timestamps of a packet read from the input onto the joined
    // timeline.
    void Mend(AVPacket* packet);
    // The next packet comes from part `part` (a seek).
    void Reset(size_t part = 0);

    // The part of the packet mended last.
    size_t Part() const { return m_part; }
    // Joins met since the last reset, listed or not.
    int Breaks() const { return m_joins; }
    // Joins of the engine's own met since the last reset (none listed there).
    int OwnJoins() const { return m_ownJoins; }

    // The listed part that holds `at` (microseconds of the joined timeline
    // from the input's start, as a start point counts), and the time on
    // that part's own clock that lands at `time` (`at` on the input's
    // clock). Parts of the engine's own lie ahead of a seek and are not
    // known there.
    size_t PartAt(int64_t at) const;
    int64_t OwnTime(size_t part, int64_t time) const;
    // The listed part the input's recordings begin with: 1 where the first
    // part is a damaged time.
    size_t FirstRecording() const { return m_damagedFirst ? 1 : 0; }

private:
    enum class Verdict { InLine, Out, GoesOn };
    // Whether `own` (microseconds, the stream's own clock) is in line with
    // the packets before it, out of line (it waits for the next packet to
    // tell), or the clock goes on from the time out of line before it.
    Verdict Judge(int stream, int64_t own);
    // Notes `own` where `stream` is in line; true when the stream had no
    // packet in line before it.
    bool Take(int stream, int64_t own, int64_t duration);
    void ClearLine();
    // The first packet of listed part `part`, past the latest one met.
    void Enter(size_t part);
    // The clock goes on from the time out of line that waited: a part of the
    // engine's own where it steps back or leaps far ahead.
    void GoOn();
    // The stretch of the latest part has a packet ending at `end` (its own
    // clock); `picture`: one of its pictures.
    void Reach(int64_t end, bool picture);
    AVMediaType Kind(int stream) const;
    bool IsPicture(int stream) const;
    void LogDamage();
    // Whether a packet of `stream` at `own` that the table puts in part
    // `part` is a late packet of the part before.
    bool LateOfPartBefore(int stream, size_t part, int64_t own) const;
    // Adds `shift` (microseconds) to the packet's times.
    static void MoveBy(AVPacket* packet, AVRational base, int64_t shift);

    struct Last {
        int64_t last = INT64_MIN;
        int64_t before = INT64_MIN;
        int64_t end = INT64_MIN;  // where its latest packet ends
    };
    const AVFormatContext* m_input;
    bool m_holdToLine = false;   // the input's format carries a time in each packet
    std::vector<Last> m_last;    // each stream's latest times in line
    struct Met {
        size_t part = 0;
        int64_t own = INT64_MIN;  // INT64_MIN: not met yet
    };
    std::vector<Met> m_met;      // each stream's latest timed packet placed, and its part
    int64_t m_clock = INT64_MIN;  // the latest time in line of any stream
    int64_t m_pending = INT64_MIN;  // a time out of line waiting for the next packets
    int m_pendingStream = -1;
    int m_pendingRun = 0;  // packets of its stream out of line with it
    // A stream that began lately behind the clock: its first time, and the
    // clock then (a recording joined on may carry its streams anew).
    int m_begunStream = -1;
    int64_t m_begunOwn = INT64_MIN;
    int64_t m_begunClock = INT64_MIN;
    mvx::PartTable m_parts;
    size_t m_part = 0;    // the part of the packet before
    size_t m_latest = 0;  // the latest part met
    int m_joins = 0;
    int m_ownJoins = 0;
    int m_damaged = 0;
    int64_t m_anchor = 0;  // added to every shift, in microseconds
    bool m_damagedFirst = false;  // the first part is a damaged time
    // What is added to the times of each listed part's latest stretch: the
    // table's shift, the anchor, and what the engine's own parts changed.
    std::vector<int64_t> m_shifts;
    // Where the latest stretch of the latest part ends on its own clock:
    // its pictures, all its packets.
    int64_t m_pictureEnd = INT64_MIN;
    int64_t m_end = INT64_MIN;
    bool m_ownInPart = false;  // the latest part holds a part of the engine's own
    // A part of the engine's own begun from sound follows on as its
    // pictures tell, once their first packet in it comes: each stream's end
    // in the stretch before, and that stretch's shift.
    std::vector<int64_t> m_endsBefore;
    int64_t m_shiftBefore = 0;
    bool m_settled = true;
};

} // namespace mvx::engine
