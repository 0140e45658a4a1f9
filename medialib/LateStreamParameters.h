// The parameters of the streams whose first packets come late in a program
// or transport stream: a sound that starts seconds after the pictures, a
// picture stream that starts late, a stream that only a later part of a
// joined recording carries. The media library's look at a file's streams
// reads its first seconds only, and leaves such a stream without its sample
// rate, channels or picture size, so that it could be neither listed nor
// converted. Their packets are read on until a decoder tells them.
//
// Threads: used on the thread that reads the context, as the context is.
#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

namespace mvx {

// Whether `st` is a sound or picture stream (not a cover picture) that its
// parameters say too little of to be decoded into frames of known shape.
bool LacksParameters(const AVStream* st);

// For a program or transport stream, reads the file from its start up to
// where every stream lacking its parameters has decoded a first frame (a
// bounded stretch, and no further than the context's interrupt allows), and
// sets each such stream's parameters from that frame. Nothing is read when
// no stream lacks them, nor for other formats. The read position is put back
// at the start.
void FindLateStreamParameters(AVFormatContext* ic);

} // namespace mvx
