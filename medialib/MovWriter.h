// The MP4-family writer's header, packet and trailer operations.
#pragma once

struct AVPacket;

namespace mvx {

struct MuxContext;

// 0, or -1 with a log line when a stream has no usable sample-entry type,
// there are more streams than track records, the output cannot seek, or mode
// psp gets the wrong stream set or picture size.
int mov_write_header(MuxContext& s);
// 0, or -1 when the packet cannot be recorded or written.
int mov_write_packet(MuxContext& s, const AVPacket& pkt);
// 0, or the output's error when writing failed.
int mov_write_trailer(MuxContext& s);

} // namespace mvx
