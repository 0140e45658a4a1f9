// The player's calls into the DVD title-set input of the media layer: its
// current time, volume and preview mode. They reach the input only while a
// DVD title set is open, because only then is its back end loaded.
#pragma once

#include <cstdint>

namespace mvx::player {

// True when a file was opened with the DVD title-set input (by the name of
// its input format).
bool IsDvdInput(const char* inputFormatName);

// The back end's current time in milliseconds (0 when no title set is open).
int64_t DvdCurrentTimeMs();
// Forwarded to the input; 1.
int DvdSetVolume(double volume);
int DvdSetPassMode(int passMode);

} // namespace mvx::player
