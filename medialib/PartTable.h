// The parts of a file whose clock may start again: recordings put end to end
// as `cat` does (camcorder or TV recordings), each with its own clock, or one
// recording whose clock was set anew. A recording whose sound changes its
// codec on a running clock (a broadcast switching between MP2 and AC-3) has a
// part for each stretch of one codec, each following on one clock. The streams of a file share one clock,
// so a part ends where the times of its streams step back together, or leap
// ahead together by more than kPartLeap, at one place in the file; a gap in
// one stream while the others run on is a hole in that stream, and a single
// time out of line with the packets around it is damage. The table says
// where each part begins in the file, its own start and length, and its
// place on the joined timeline, where every part follows on from the one
// before. The list's length, the engine's shifts and start points, the trim
// range and the progress all read it, so what the list shows is what the
// engine converts.
//
// Threads: a table is a value; build it on one thread, then read it from any.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mvx {

// All times here are microseconds (the media library's AV_TIME_BASE).
constexpr int64_t kPartUnit = 1000000;
// A leap ahead of every stream by more than this begins a new part, closed
// up on the joined timeline; a shorter one is a gap the part keeps.
constexpr int64_t kPartLeap = 30 * kPartUnit;

// One packet's time as read from the file, in file order.
struct ClockStamp {
    int64_t byte = -1;     // where the packet begins in the file (-1: not known)
    int stream = 0;
    int64_t time = 0;      // its decoding time on its own clock
    int64_t duration = 0;  // 0: not known
    bool picture = false;  // a picture's packet: the pictures set a part's span
    // The bytes before it were not read: it goes on from the packet before
    // it, whatever its time (its reader has made sure of that).
    bool afterSkip = false;
    // What its first bytes say of its sound's codec (kNoCodec: they do not
    // say): a broadcast may change its sound's codec on a running clock.
    int codec = kNoCodec;
    static constexpr int kNoCodec = 0;
    // Where the program tables it was read by begin, when a transport
    // stream's recording names its streams anew in them and was read by a
    // reader of its own (0: the input's own tables). A change begins a part.
    int64_t tables = 0;
    // The time it is shown at (pictures are decoded ahead of it), when known.
    int64_t shown = kNoShownTime;
    static constexpr int64_t kNoShownTime = INT64_MIN;
    // The time shown where it lies as close after the decoding time as
    // pictures shown out of their order do; else the decoding time.
    int64_t Shown() const
    {
        return shown != kNoShownTime && shown >= time - kPartUnit / 10 && shown <= time + kPartUnit ? shown : time;
    }
};

struct FilePart {
    int64_t byte = 0;     // where its first packet begins in the file
    // Its span on its own clock: from the first time it shows to where its
    // last packet ends, for its pictures (the sound of a part seldom ends
    // with them; it meets a few milliseconds of overlap or gap at a join),
    // for all its packets in a part without pictures.
    int64_t start = 0;
    int64_t length = 0;
    int64_t joined = 0;   // where it begins on the joined timeline, from the first part's start
    uint64_t streams = 0; // bit i: stream i has packets in it (streams past 63 are not told)
    // Where the program tables it is read by begin (0: the input's own): a
    // part whose tables differ from the part's before is read from its
    // first byte by a reader of its own, and its streams are that reader's.
    int64_t tables = 0;
    int64_t End() const { return start + length; }
    bool Holds(int stream) const { return stream >= 0 && stream < 64 && (streams >> stream) & 1u; }
};

class PartTable {
public:
    PartTable() = default;
    // One part of `length` from `start` (a file whose clock runs on);
    // `length` may be unknown (negative). With `checkTimes`, Locate leaves
    // out times that lie well outside it (a format whose times may be
    // damaged this way, and a length that can be trusted).
    static PartTable Plain(int64_t start, int64_t length, bool checkTimes, uint64_t streams = 0);
    // The parts that the times of a file's packets, in file order, tell.
    static PartTable FromStamps(const std::vector<ClockStamp>& stamps);

    const std::vector<FilePart>& Parts() const { return m_parts; }
    bool Joined() const { return m_parts.size() > 1; }
    // The joined length; negative when not known.
    int64_t Length() const;

    // The part holding `at` on the joined timeline (from the first part's
    // start); the last one for times past the end.
    size_t PartAt(int64_t at) const;
    // What is added to a time of part `part`'s own clock to put it on the
    // joined timeline, counted as the first part's own clock counts.
    int64_t Shift(size_t part) const;
    // The part a packet read at `byte` with time `time` (its own clock)
    // belongs to: the part its bytes lie in, or a neighbour whose times it
    // fits (a late packet of the part before); `hint` (the part of the
    // packet before) stands for the bytes when they are not known (-1).
    // -1 when its time fits none of them: a damaged time, to be left out.
    int Locate(int64_t byte, int64_t time, size_t hint = 0) const;

private:
    std::vector<FilePart> m_parts;
    bool m_checked = false;  // Locate checks the times against the parts' own
};

} // namespace mvx
