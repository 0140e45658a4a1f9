// The bit rates the audio encoders can make with the chosen sample rate and
// channels, so that a rate a profile's list offers never makes a run fail and
// never changes without a word: the rate used instead is named in a warning.
//
// Threads: pure functions, any thread.
#pragma once

#include <cstdint>
#include <string>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace mvx::engine {

// The rate (bit/s) the encoder of `codec` is given for `wanted`: the MPEG
// audio layers and AC-3 take only the rates of their standard at that sample
// rate (the highest not above `wanted`, else the lowest); AAC no more than
// its frames can hold. Other encoders take `wanted` as it is.
int64_t FitAudioBitRate(AVCodecID codec, int sampleRate, int channels, int64_t wanted);

// The warning when the rate used differs from the one asked for; "" when
// they are the same.
std::string BitRateChangedWarning(const char* encoder, int sampleRate, int channels, int64_t asked,
                                  int64_t used);

// The warning when an encoder that may undershoot (AAC) made much less than
// it was given over the whole run, as it does for near silence: what it
// made, and that the sound needed no more; "" when it made enough (90 % or
// more) or nothing can be said.
std::string BitRateUndershootWarning(const char* encoder, int sampleRate, int64_t used, int64_t bytes,
                                     double seconds);

} // namespace mvx::engine
