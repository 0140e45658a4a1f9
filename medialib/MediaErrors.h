// Error numbers of the media layer's open and read routines. Callers compare
// against these; errors passed on from libavformat keep libavformat's values.
#pragma once

namespace mvx {

constexpr int kMediaErrUnknown = -1;      // a fatal point met in the GUI process
constexpr int kMediaErrIo = -2;           // file cannot be opened; end of a raw stream
constexpr int kMediaErrNumExpected = -3;  // the format needs a frame number in the name
constexpr int kMediaErrNoMem = -5;        // a stream cannot be created
constexpr int kMediaErrNoFormat = -6;     // no registered format recognises the file
constexpr int kMediaErrPictureSize = -7;  // the header names a picture too large to decode

} // namespace mvx
