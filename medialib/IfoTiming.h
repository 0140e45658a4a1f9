// The arithmetic of the DVD title-set input: output frame rates, the sound
// rate, packet durations, the sample aspect and where a time lies in a
// program chain.
#pragma once

#include "medialib/DiscAccessHelper/DiscAccessHelper.h"

#include <cstdint>

extern "C" {
#include <libavutil/rational.h>
}

namespace mvx {

struct DvdOutFrameRate {
    double fps;
    int num;
    int den;
};

// The row of `dvd_out_fr` for an index; indices outside 0..4 (negative ones
// included) give 25000/1001.
DvdOutFrameRate DvdOutFrameRateFor(int index);

// The sound's sample rate: the back end's when `downsampling` is 2 or 4,
// else 44100.
int DvdAudioRate(int downsampling, int backEndRate);

// Microseconds `samples` (counted over all channels) last, truncated.
int64_t DvdSampleDuration(int samples, int channels, double sampleRate);

// The sample (pixel) aspect of a `width` x `height` picture shown at the
// back end's display aspect code: 1 4:3, 2 16:9, 3 221:100; 0 none given
// (0/0: the library's default), other codes or no size 0/1.
AVRational DvdSampleAspect(int aspectCode, int width, int height);

// Seconds of chain `pgc` (0 when the table has no such chain or it has no cells).
double DvdChainDuration(const DAH_PGC_INFO* info, int pgc);

// The VOB sector at which `seconds` of chain `pgc` play: in the first cell
// whose end lies beyond the time, as far into its sectors as the time into
// its playback. False when no cell ends beyond the time (the end of the
// chain or past it, a chain without cells, no such chain).
bool DvdSectorForTime(const DAH_PGC_INFO* info, int pgc, double seconds, int32_t& sector);

} // namespace mvx
