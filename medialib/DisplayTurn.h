// How far a stream's pictures are to be turned to be shown upright: phones
// record upright clips as sideways pictures and a display matrix that turns
// them back.
#pragma once

struct AVStream;

namespace mvx {

// Degrees clockwise (0, 90, 180 or 270) the stream's display matrix turns
// its pictures, rounded to the nearest quarter turn; 0 without a matrix.
int DisplayTurn(const AVStream* stream);

// The size the stream's pictures are shown at: width and height swapped for
// a quarter turn.
void ShownSize(int turn, int& width, int& height);

} // namespace mvx
