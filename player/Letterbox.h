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

// How far a pixel's shape may stretch a picture, either way. Every pixel
// shape that recordings use lies well inside it; one beyond it is a damaged
// or hostile header, and a 32767:1 pixel would make of a small picture a
// line a hundred thousand times longer than it is high.
constexpr double kMaxPixelStretch = 8.0;

// The display aspect of a width x height picture with sample aspect `sar`,
// shown turned `turn` degrees clockwise (0, 90, 180 or 270). With
// `dvdSwitch` on, the DVD input has stored the display aspect itself in the
// sample aspect field. A sample aspect of 0/x, any result <= 0, and a shape
// that stretches the picture more than kMaxPixelStretch mean square pixels.
float DisplayAspect(AVRational sar, int width, int height, bool dvdSwitch, int turn = 0);

// The rectangle of a picture of display aspect `aspect` in a surface of
// surfaceW x surfaceH. Widths and heights have the bit of value 2 cleared
// (the drawing of packed 4:2:0 pictures wants them so). Empty for an aspect
// that is not a positive number. Computed in single precision, so that a
// picture at its own shape fills a surface of its own size.
Rect ComputeLetterbox(float aspect, int surfaceW, int surfaceH);

} // namespace mvx::player
