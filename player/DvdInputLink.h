// The player's calls into the DVD title-set input of the media layer: its
// current time, volume and preview mode. They reach the input only while a
// DVD title set is open, because only then is its back end loaded.
#pragma once

#include <cstdint>

struct AVFormatContext;

namespace mvx::player {

// True when `input` was opened with the DVD title-set input.
bool IsDvdInput(const char* inputFormatName);

// The back end's current time in milliseconds; false when the DVD input is
// not part of this build.
bool DvdCurrentTimeMs(int64_t& ms);
// Forwarded to the input; 0 when it is not part of this build.
int DvdSetVolume(double volume);
int DvdSetPassMode(int passMode);

} // namespace mvx::player
