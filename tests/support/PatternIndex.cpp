#include "tests/support/PatternIndex.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace mvx::test {

namespace {

// The square is painted at 235; the pattern's ramp stays at 215 or below,
// also after lossy coding.
constexpr int kSquareLuma = 226;

} // namespace

int PatternPictureIndex(const uint8_t* luma, int width, int height, int stride, int patternWidth,
                        int patternHeight)
{
    if (!luma || width <= 0 || height <= 0 || patternWidth <= 0 || patternHeight <= 0)
        return -1;
    // The square's columns are bright for its whole height; coding noise
    // around the pattern's edges lights single pixels only.
    const int box = std::max(patternHeight / 6, 8);
    const double boxRows = double(box) * height / patternHeight;
    std::vector<int> bright(static_cast<size_t>(width), 0);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = luma + static_cast<long>(y) * stride;
        for (int x = 0; x < width; ++x)
            bright[static_cast<size_t>(x)] += row[x] >= kSquareLuma;
    }
    double sum = 0;
    int columns = 0;
    for (int x = 0; x < width; ++x) {
        if (bright[static_cast<size_t>(x)] >= boxRows / 2) {
            sum += x + 0.5;
            ++columns;
        }
    }
    if (columns < double(box) * width / patternWidth / 2)
        return -1;
    const double centre = sum / columns * patternWidth / width;
    return static_cast<int>(std::lround((centre - box / 2.0) / 4.0));
}

} // namespace mvx::test
