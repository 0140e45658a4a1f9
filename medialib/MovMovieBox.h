// "moov": the movie header and every track with samples.
#pragma once

#include <cstdint>

namespace mvx {

struct MuxContext;

// Returns the size of "moov", or 0 when it is left open to the end of the
// file (mode ipod with its metadata written); -1, with nothing written, when
// the samples' timestamps overflow the file's times or give it no length.
int64_t mov_write_moov_tag(MuxContext& s);

} // namespace mvx
