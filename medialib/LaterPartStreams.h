// A joined transport stream whose first recording carries no pictures (or
// no sound) where a later recording, one that names its streams anew in
// program tables of its own, does: the input's own reader keeps the first
// recording's tables and never meets that stream, so it would be neither
// listed nor converted. A stream standing for it is added to the input's
// context, with the settings of the first later part that carries it. The
// input's reader gives no packets of it: they come through a reader of that
// part's own (the engine follows such parts), and the time before the
// first of them is covered as for any stream that starts late.
//
// Threads: used on the thread that reads the context, as the context is.
#pragma once

#include "medialib/PartTable.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace mvx {

// Adds to `ic` a stream for each kind (pictures, sound) that `ic` has no
// usable stream of and a later part of `parts`, read by tables of its own,
// carries; the number of streams added, which are the context's last ones.
// Nothing is added for other formats, nor where the context's interrupt
// asks to stop.
int AddLaterPartStreams(AVFormatContext* ic, const PartTable& parts);

} // namespace mvx
