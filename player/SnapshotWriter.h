// Snapshots: the kept picture written as an uncompressed 24-bit BMP, at the
// stream's height and as wide as its display aspect asks (a multiple of 4),
// rows stored bottom-up as blue, green, red bytes.
#pragma once

#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/pixfmt.h>
}

struct AVFrame;

namespace mvx::player {

enum SnapshotResult {
    kSnapshotWritten = 1,
    kSnapshotNoPicture = 0,
    kSnapshotNoName = -1,
    kSnapshotNameTooShort = -2,
    kSnapshotCannotCreate = -3,
    kSnapshotWriteFailed = -4,  // the partial file was removed
};

// A picture as top-down rows of width * 3 bytes (blue, green, red).
struct BgrImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// The bitmap's width for a picture `height` high at display aspect `aspect`:
// height * aspect in single precision, truncated, rounded up to 4.
int BitmapWidth(int height, float aspect);

// Scales and converts `picture` (in `format`, width x height) to the
// bitmap's size; false when the conversion cannot be set up.
bool MakeBgrImage(const AVFrame* picture, float aspect, int width, int height,
                  AVPixelFormat format, BgrImage& out);

// Writes `image` to `name` (replacing a file). One of SnapshotResult.
int WriteBmpFile(const char* name, const BgrImage& image);

// The whole writer: checks the name, converts, writes.
int write_bitmap_file(const char* name, const AVFrame* picture, float aspect, int width,
                      int height, AVPixelFormat format);

// Writes the kept picture (KeptPicture); kSnapshotNoPicture when none.
int capture_a_picture(const char* name);

} // namespace mvx::player
