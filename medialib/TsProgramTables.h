// What a transport stream's own program tables say each packet number
// carries, stretch by stretch. Recordings put end to end each bring their
// tables, and one may carry on a packet number what the one before carried
// on another (its sound where the pictures were); the media library keeps
// the kind of stream it first met on each number, so such a stretch has to
// be read by a reader that starts with its own tables.
//
// Threads: a call reads the I/O context it is given; one context is used by
// one thread at a time.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct AVIOContext;
struct AVIOInterruptCB;

namespace mvx {

// The kinds of stream a table can name that matter here; others (subtitles,
// data, a private stream whose kind only its descriptors tell) are left out.
enum class TsStreamKind { Video, Audio };

// A stretch of the file over which the tables say the same.
struct TsTableStretch {
    int64_t byte = 0;  // where it begins: the packet of the association table before its program table
    std::vector<std::pair<int, TsStreamKind>> kinds;  // packet number and kind, by packet number
    // Packet number and the stream type the table gives it (which codec), by
    // packet number: a recording may carry its sound or pictures in another
    // codec on the same number.
    std::vector<std::pair<int, uint8_t>> types;
    // The kind of `pid` here; false when the tables do not name it (or name
    // another kind of stream).
    bool KindOf(int pid, TsStreamKind& kind) const;
};

// Reads `io` from its first byte to its end, packet by packet, and returns
// each stretch whose tables name other kinds or stream types than those
// before it, the
// first one first (none when no table is found). Sections whose check sum
// fails are passed over, so damage makes no stretch. Returns false when
// `interrupt` (may be null) stopped the read or the bytes are no transport
// stream.
bool ReadTsTables(AVIOContext* io, const AVIOInterruptCB* interrupt, std::vector<TsTableStretch>& stretches);

} // namespace mvx
