// Test helper: which picture of the generator's test pattern a decoded
// picture shows, read from where its white square stands. The square moves
// four columns and three rows per picture, so the number is exact until it
// wraps at the pattern's right edge (156 pictures at 720x576).
#pragma once

#include <cstdint>

namespace mvx::test {

// The picture number shown by a luma plane of `width` x `height` (rows
// `stride` bytes apart) that shows a pattern painted at `patternWidth` x
// `patternHeight`, scaled to fill the plane; -1 when no square is seen.
int PatternPictureIndex(const uint8_t* luma, int width, int height, int stride, int patternWidth,
                        int patternHeight);

} // namespace mvx::test
