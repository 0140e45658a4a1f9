/*
 * Keeps sound in step with the master clock. Start sets the rate, frame size, smoothing factor and
 * threshold, and must come before Adjust. Adjust adds each block's clock difference into a
 * decaying sum and, after 20 warm-up blocks, resizes the block toward the master clock by at most
 * 10%.
 */
#include "player/AudioSync.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mvx::player {

namespace {
constexpr int kAverageCount = 20;
constexpr double kJumpSeconds = 10.0;
constexpr int kSyncBufferFrames = 2 * 8192;
} // namespace

void AudioSync::Start(int sampleRate, int frameBytes)
{
    m_sampleRate = sampleRate > 0 ? sampleRate : 44100;
    m_frameBytes = frameBytes > 0 ? frameBytes : 4;
    // 0.01 to the power 1/20, so a difference's weight falls to a hundredth after 20 blocks.
    m_coef = std::exp(std::log(0.01) / kAverageCount);
    m_threshold = static_cast<double>(kSyncBufferFrames) / m_sampleRate;
    m_cum = 0.0;
    m_count = 0;
}

int AudioSync::Adjust(uint8_t* block, int size, int capacity, double diff)
{
    // A NaN difference also fails this test and restarts the averaging.
    if (!(std::fabs(diff) < kJumpSeconds)) {
        m_count = 0;
        m_cum = 0.0;
        return size;
    }
    m_cum = diff + m_coef * m_cum;
    if (m_count < kAverageCount) {
        m_count++;
        return size;
    }
    const double average = m_cum * (1.0 - m_coef);
    if (std::fabs(average) < m_threshold)
        return size;

    const int n = m_frameBytes;
    if (size < n)
        return size;
    int wanted = size + static_cast<int>(diff * m_sampleRate) * n;
    const int frames = size / n;
    const int minSize = (frames * 90 / 100) * n;
    // With 4096 bytes of 4-byte frames (1024 frames), the size stays between 3684 and 4504 bytes;
    // the outer max keeps clamp's bounds in order when capacity is below minSize.
    const int maxSize = std::min((frames * 110 / 100) * n, capacity / n * n);
    wanted = std::clamp(wanted, minSize, std::max(minSize, maxSize));
    if (wanted > size && size >= n) {
        const uint8_t* last = block + size - n;
        for (uint8_t* p = block + size; p < block + wanted; p += n)
            std::memcpy(p, last, n);
    }
    return wanted;
}

} // namespace mvx::player
