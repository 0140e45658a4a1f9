// Where a picture lands in the off-screen surface: as large as fits, at its
// display aspect, centred, with black bars on the free sides.
#pragma once

extern "C" {
#include <libavutil/rational.h>
}

namespace mvx::player {

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// The display aspect of a width x height picture with sample aspect `sar`.
// With `dvdSwitch` on, the DVD input has stored the display aspect itself in
// the sample aspect field. A sample aspect of 0/x (or any result <= 0) means
// square pixels.
float DisplayAspect(AVRational sar, int width, int height, bool dvdSwitch);

// The rectangle of a picture of display aspect `aspect` in a surface of
// surfaceW x surfaceH. Widths and heights have the bit of value 2 cleared
// (the drawing of packed 4:2:0 pictures wants them so).
Rect ComputeLetterbox(float aspect, int surfaceW, int surfaceH);

} // namespace mvx::player
