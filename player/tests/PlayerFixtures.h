// Clips for the player's tests, made once per test program by the project's
// generator (and byte patches of its output).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class wxImage;

namespace mvx::player::test {

struct PlayerClips {
    std::string mp4;         // H.264 + AAC, 320x240, 4 s
    std::string smallMp4;    // H.264 + AAC, 160x120, 1 s
    std::string wav;         // PCM tone, 3 s, no picture
    std::string videoOnly;   // MPEG-4 in AVI, 2 s, no sound
    std::string noDecoder;   // the mp4 with a video codec nobody decodes
    std::string sixChannels; // six-channel PCM WAV, 2 s
    std::string longWav;     // 10.7 s
    std::string shortWav;    // 0.5 s
    std::string folder;      // where they are
};

// Makes the clips on first use (fails the calling test when it cannot).
const PlayerClips& Clips();

// Writes a 16-bit PCM WAV of a tone on every channel (a different pitch on
// each); with `claimedRate`, its header names that rate instead of the one
// the samples were made for.
bool WriteToneWav(const std::string& path, int channels, int rate, double seconds, int claimedRate = 0);

// True when every byte of `pixels` is 0.
bool AllBlack(const std::vector<uint8_t>& pixels);

// Writes a snapshot of the running player (avp_capture) into a file of its
// own and loads it into `image`; what avp_capture returned (`image` is
// loaded only when that is 1).
int TakeSnapshot(wxImage& image);

} // namespace mvx::player::test
