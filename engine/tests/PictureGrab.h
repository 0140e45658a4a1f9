// Test helper: one decoded picture of a converted file, as planar YUV 4:2:0,
// to check where the picture lies in its frame and which way up it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mvx::test {

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> y, u, v;  // u and v at half the size each way

    bool Valid() const { return width > 0 && height > 0; }
    int Luma(int x, int yy) const { return y[static_cast<size_t>(yy) * width + x]; }
    int ChromaU(int x, int yy) const { return u[static_cast<size_t>(yy / 2) * (width / 2) + x / 2]; }
    // The part of the frame that is not black bars: the rows and columns
    // whose middle half is not all near black.
    Box Content() const;
};

// The picture shown at `seconds` (or the last one before it) of the file's
// video; invalid when the file has none.
Picture GrabPicture(const std::string& path, double seconds);

} // namespace mvx::test
