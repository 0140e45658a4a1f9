// Finds the table of an opened input's parts (PartTable.h): recordings put
// end to end whose clocks each start again, in program and transport
// streams. A file whose clock runs on is told by reading its times at
// places spread over it (the times must go on as its bytes do); a file
// that fails that is read through, once, or only where it fails when its
// times go on there at another pace than its bytes tell. A transport
// stream read through has its own program tables read too: a recording
// whose tables give a packet number another kind of stream than the
// context took it for (its sound where the first carried pictures) is read
// by a reader of its own and makes parts of its own (FilePart::tables).
//
// Threads: the calls read the context they are given; one context is used
// by one thread at a time (MediaOpen.h).
#pragma once

#include "medialib/PartTable.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace mvx {

// The table of `ic`'s parts, its streams already found. The audio and video
// streams tell the parts (a cover picture and other streams do not). Formats
// whose clock cannot start again get one part from the media library's own
// estimate, and nothing is read; where that estimate comes from the bit
// rate of a file with pictures (a video elementary stream), its pictures are
// counted through once and the context's length set to theirs. For a joined file the length of the
// context and of its audio and video streams is set to that of all its
// parts. The read position is put back at the start. A read stopped by the
// context's interrupt gives the library's estimate.
PartTable FindParts(AVFormatContext* ic);

} // namespace mvx
