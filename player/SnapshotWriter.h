// Snapshots: the kept picture written as an uncompressed 24-bit BMP, upright
// as it is shown: at the shown picture's height (the stream's width for a
// quarter turn) and as wide as its display aspect asks (a multiple of 4),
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
    kSnapshotBadSize = -5,      // the shape asks for no bitmap or a huge one
};

// The largest bitmap a snapshot makes: no recording's picture comes near
// it, however its pixels are shaped.
constexpr int kMaxBitmapSide = 1 << 16;
constexpr int64_t kMaxBitmapPixels = int64_t{1} << 26;

// A picture as top-down rows of width * 3 bytes (blue, green, red).
struct BgrImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// The bitmap's width for a picture `height` high at display aspect `aspect`:
// height * aspect in single precision, truncated, rounded up to 4. 0 when
// that is no width or wider than kMaxBitmapSide.
int BitmapWidth(int height, float aspect);

// True when a bitmap of width x height is within the limits above.
bool SaneBitmapSize(int width, int height);

// Scales and converts `picture` (in `format`, width x height), turned `turn`
// degrees clockwise, to the bitmap's size; `aspect` is the display aspect
// of the turned picture. False when the size is not sane, the conversion
// cannot be set up or there is no memory.
bool MakeBgrImage(const AVFrame* picture, float aspect, int width, int height,
                  AVPixelFormat format, BgrImage& out, int turn = 0);

// Writes `image` to `name` (replacing a file). One of SnapshotResult.
int WriteBmpFile(const char* name, const BgrImage& image);

// The whole writer: checks the name and the size, converts, writes.
int write_bitmap_file(const char* name, const AVFrame* picture, float aspect, int width,
                      int height, AVPixelFormat format, int turn = 0);

// Writes the kept picture (KeptPicture); kSnapshotNoPicture when none.
int capture_a_picture(const char* name);

} // namespace mvx::player
