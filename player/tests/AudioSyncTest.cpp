// Sound following the master clock: the 10% stretch, its bound by the block
// buffer, and jumps in either direction.
#include "player/AudioOutput.h"
#include "player/AudioSync.h"

#include <gtest/gtest.h>

#include <vector>

namespace mvx::player {
namespace {

constexpr int kRate = 44100;
constexpr int kFrame = 4;

// Feeds `count` blocks of `size` bytes with the same difference; the size of
// the last block after adjustment.
int Feed(AudioSync& sync, std::vector<uint8_t>& buffer, int size, double diff, int count)
{
    int out = size;
    for (int i = 0; i < count; i++)
        out = sync.Adjust(buffer.data(), size, static_cast<int>(buffer.size()), diff);
    return out;
}

TEST(AudioSync, WaitsTwentyBlocksThenStretchesByAtMostTenPercent)
{
    AudioSync sync;
    sync.Start(kRate, kFrame);
    EXPECT_NEAR(sync.Threshold(), 16384.0 / kRate, 1e-12);
    std::vector<uint8_t> buffer(AudioOutput::kBufferBytes);
    const int size = 4096;
    EXPECT_EQ(Feed(sync, buffer, size, 1.0, 20), size);       // still averaging
    EXPECT_EQ(Feed(sync, buffer, size, 1.0, 1), 4504);        // (1024 * 110 / 100) * 4
    EXPECT_EQ(Feed(sync, buffer, size, -1.0, 40), 3684);      // (1024 * 90 / 100) * 4
}

TEST(AudioSync, GrownBlockRepeatsTheLastSampleFrame)
{
    AudioSync sync;
    sync.Start(kRate, kFrame);
    std::vector<uint8_t> buffer(AudioOutput::kBufferBytes, 0);
    const int size = 400;
    for (int i = 0; i < size; i++)
        buffer[i] = static_cast<uint8_t>(i);
    const int out = Feed(sync, buffer, size, 5.0, 21);
    ASSERT_EQ(out, 440);
    for (int at = size; at < out; at += kFrame)
        EXPECT_EQ(0, memcmp(&buffer[at], &buffer[size - kFrame], kFrame));
}

// A block as large as one decode may give, stretched by 10%, would run past
// the block buffer; the stretch stops at its end.
TEST(AudioSync, StretchNeverPassesTheBuffer)
{
    AudioSync sync;
    sync.Start(kRate, kFrame);
    const int capacity = AudioOutput::kBufferBytes;
    std::vector<uint8_t> buffer(capacity + 64, 0xEE);
    const int size = capacity - 4096;  // a block larger than capacity / 1.1
    int out = 0;
    for (int i = 0; i < 21; i++)
        out = sync.Adjust(buffer.data(), size, capacity, 5.0);
    EXPECT_LE(out, capacity);
    EXPECT_EQ(out % kFrame, 0);
    for (int i = capacity; i < capacity + 64; i++)
        ASSERT_EQ(buffer[i], 0xEE) << "written past the buffer at " << i;
    // The decoder's blocks leave room for the full stretch.
    EXPECT_LE(AudioOutput::MaxDecodedBytes() * 110 / 100, capacity);
}

// A jump of 10 s or more is not drift: the averaging starts afresh, forward
// as well as backward, and the block is left as it is.
TEST(AudioSync, JumpsEitherWayRestartTheAveraging)
{
    for (const double jump : {12.0, -12.0}) {
        AudioSync sync;
        sync.Start(kRate, kFrame);
        std::vector<uint8_t> buffer(AudioOutput::kBufferBytes);
        Feed(sync, buffer, 4096, 1.0, 25);                    // correcting drift
        EXPECT_EQ(Feed(sync, buffer, 4096, jump, 1), 4096) << jump;
        // Back to small differences: twenty blocks of averaging first.
        EXPECT_EQ(Feed(sync, buffer, 4096, 1.0, 20), 4096) << jump;
        EXPECT_NE(Feed(sync, buffer, 4096, 1.0, 1), 4096) << jump;
    }
}

TEST(AudioSync, SmallAverageChangesNothing)
{
    AudioSync sync;
    sync.Start(kRate, kFrame);
    std::vector<uint8_t> buffer(AudioOutput::kBufferBytes);
    EXPECT_EQ(Feed(sync, buffer, 4096, 0.3, 60), 4096);  // below 16384 / 44100 s
}

} // namespace
} // namespace mvx::player
