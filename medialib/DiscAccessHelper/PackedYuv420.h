// The layout of a packed planar YUV 4:2:0 picture as the DVD back end hands
// it over and the title-set input carries it in a packet: the luma plane
// (width × height bytes), then the two chroma planes, each of half the width
// and half the height rounded up, every row tightly packed. Rounding up keeps
// the last column and row of a picture of odd size, and gives the planes the
// size the library's scaler and image copies use for such a picture.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mvx::dah {

struct PackedYuv420 {
    int width = 0;
    int height = 0;

    int ChromaWidth() const { return (width + 1) / 2; }
    int ChromaHeight() const { return (height + 1) / 2; }
    size_t LumaBytes() const { return size_t(width) * size_t(height); }
    size_t ChromaBytes() const { return size_t(ChromaWidth()) * size_t(ChromaHeight()); }
    size_t TotalBytes() const { return LumaBytes() + 2 * ChromaBytes(); }
    // Offsets of the two chroma planes from the start of the picture.
    size_t UOffset() const { return LumaBytes(); }
    size_t VOffset() const { return LumaBytes() + ChromaBytes(); }
    // False for sizes no picture has (or whose bytes do not fit a packet).
    bool Valid() const
    {
        return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
    }

    // A side no DVD picture comes near; keeps every size above in an int.
    static constexpr int kMaxSide = 8192;
};

} // namespace mvx::dah
