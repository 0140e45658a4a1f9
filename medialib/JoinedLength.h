// Recordings joined end to end (camcorder or TV recordings put together as
// `cat` does): each part's clock starts again, so the media library's
// estimate of the length, made from the times at the file's start and end,
// is that of one part. The probe and the engine take the length from here,
// so that the list, the trim range, the progress and the engine's start
// point all count on the joined timeline, where the engine puts each part
// after the one before.
//
// Threads: the calls read the context they are given; one context is used
// by one thread at a time (MediaOpen.h).
#pragma once

#include <cstdint>
#include <optional>

extern "C" {
#include <libavformat/avformat.h>
}

namespace mvx {

// A stream's times may step back this far without its clock starting again
// (pictures shown out of their order, streams of one part that end a little
// apart) ...
constexpr int64_t kClockStepBack = AV_TIME_BASE;
// ... and leap this far ahead: a hole, not a clock that starts again.
constexpr int64_t kClockLeap = 30 * int64_t(AV_TIME_BASE);

// The stream whose times tell where the parts are: the best video stream
// (not a cover picture), else the best audio stream; -1 when there is none.
int ClockLead(AVFormatContext* ic);

// Whether the clock of stream `lead` starts again somewhere in the input:
// its times, read at evenly spaced places of the file and at its end, step
// back. (A part that lies wholly between two of those places, away from the
// end, goes unseen.) Only
// inputs whose format allows such breaks are looked at (false for others,
// and nothing is read). Moves the read position.
bool ClockStartsAgain(AVFormatContext* ic, int lead);

// For an MPEG program or transport stream: whether its clock starts again
// (as ClockStartsAgain; `lead` -1 takes ClockLead), and then the length of
// the input and of stream `lead` is set to that of all its parts, found by
// reading the stream's times through once. A file whose clock runs on keeps
// the media library's estimate, and only the places above are read. The read
// position is put back at the start. Nothing (no value) for other formats:
// they are left untouched and nothing is read.
std::optional<bool> MeasureJoinedLength(AVFormatContext* ic, int lead = -1);

} // namespace mvx
