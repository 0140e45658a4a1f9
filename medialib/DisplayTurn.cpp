/*
 * Reads a stream's display-matrix side data as a clockwise turn rounded to a quarter, and swaps a
 * picture size for 90 and 270 degrees.
 */
#include "medialib/DisplayTurn.h"

#include <cmath>
#include <utility>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

namespace mvx {

int DisplayTurn(const AVStream* stream)
{
    size_t size = 0;
    const uint8_t* data = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!data || size < 9 * sizeof(int32_t))
        return 0;
    // The library counts the angle counterclockwise.
    const double angle = -av_display_rotation_get(reinterpret_cast<const int32_t*>(data));
    if (std::isnan(angle))
        return 0;
    // Rounds to whole quarter turns, then wraps them into 0..3. For example, an angle of -90 gives
    // -1 quarters, and ((-1 % 4) + 4) % 4 is 3, so the result is 270.
    const long quarters = std::lround(angle / 90.0);
    return static_cast<int>(((quarters % 4) + 4) % 4) * 90;
}

void ShownSize(int turn, int& width, int& height)
{
    if (turn == 90 || turn == 270)
        std::swap(width, height);
}

} // namespace mvx
