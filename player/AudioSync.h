// Keeps the sound with the master clock: averages the difference between
// the sound's clock and the master clock over about 20 blocks, and when the
// average passes the threshold lengthens or shortens the next block by up to
// 10% (repeating its last sample frame, or cutting its end).
//
// Threads: used only by SDL's audio thread.
#pragma once

#include <cstdint>

namespace mvx::player {

class AudioSync {
public:
    // `sampleRate` and `frameBytes` describe the blocks (bytes of one sample
    // frame, all channels).
    void Start(int sampleRate, int frameBytes);

    // The new size of the block of `size` bytes in `block`, which has room
    // for `capacity` bytes; `diff` is sound clock - master clock in seconds.
    // A difference of 10 s or more either way is a jump, not drift: it
    // starts the averaging afresh.
    int Adjust(uint8_t* block, int size, int capacity, double diff);

    double Threshold() const { return m_threshold; }

private:
    int m_sampleRate = 44100;
    int m_frameBytes = 4;
    double m_coef = 0.0;
    double m_threshold = 0.0;
    double m_cum = 0.0;
    int m_count = 0;
};

} // namespace mvx::player
