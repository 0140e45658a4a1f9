/*
 * Turns a kept decoded picture into a 24-bit BMP file: the shown height and display aspect fix the
 * bitmap's size, checked against limits before any memory is taken; BgrScaler scales and turns the
 * frame into blue, green, red rows, and WriteBmpFile writes a 54-byte header and the rows
 * bottom-up. Results come back as SnapshotResult codes.
 */
#include "player/SnapshotWriter.h"

#include "player/BgrScaler.h"
#include "player/KeptPicture.h"
#include "player/OffscreenSurface.h"

#include "medialib/DisplayTurn.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavutil/frame.h>
}

namespace mvx::player {

namespace {

// A 14-byte file header plus a 40-byte info header, with no palette.
constexpr int kHeaderSize = 54;

// BMP fields are little-endian, so bytes go lowest first whatever the host's order.
void Put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        // A write cut short by a signal is retried, and a short write continues from where it
        // stopped.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

int NameCheck(const char* name)
{
    if (!name)
        return kSnapshotNoName;
    if (std::strlen(name) < 4)
        return kSnapshotNameTooShort;
    return kSnapshotWritten;
}

// Removes what a failed write left, but only the regular file this writer
// opened (`opened` from fstat): a device such as /dev/full, or a file put
// there meanwhile, stays.
void RemoveOwnFile(const char* name, const struct stat& opened)
{
    struct stat named {};
    if (S_ISREG(opened.st_mode) && stat(name, &named) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
        ::unlink(name);
}

// The height of the picture as shown.
int ShownHeight(int width, int height, int turn)
{
    // For a quarter turn the shown height is the stream's width, e.g. 1920 for a 1920 x 1080
    // stream turned 90 degrees.
    ShownSize(turn, width, height);
    return height;
}

} // namespace

int BitmapWidth(int height, float aspect)
{
    const float w = static_cast<float>(height) * aspect;
    if (!(w >= 0.0f && w <= static_cast<float>(kMaxBitmapSide)))
        return 0;  // also not a number
    // Truncates, then rounds up to a multiple of 4 so the 3-byte-pixel rows need no padding; e.g.
    // 1080 * 1.7778 = 1920.02 gives 1920, and 481 gives 484.
    return (static_cast<int>(w) + 3) & ~3;
}

bool SaneBitmapSize(int width, int height)
{
    // The product is taken in 64 bits, so 65536 x 65536 cannot overflow int.
    return width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
           int64_t{width} * height <= kMaxBitmapPixels;
}

bool MakeBgrImage(const AVFrame* picture, float aspect, int width, int height,
                  AVPixelFormat format, BgrImage& out, int turn)
{
    const int h = ShownHeight(width, height, turn);
    const int w = BitmapWidth(h, aspect);
    if (!SaneBitmapSize(w, h) || width <= 0 || height <= 0)
        return false;
    // The picture as the caller describes it (a shallow view, nothing owned).
    AVFrame view = *picture;
    view.width = width;
    view.height = height;
    view.format = format;
    out.width = w;
    out.height = h;
    try {
        // The buffer is zeroed, and a failed allocation is reported as false rather than thrown.
        out.pixels.assign(static_cast<size_t>(w) * h * 3, 0);
    } catch (const std::bad_alloc&) {
        out.pixels.clear();
        return false;
    }
    return BgrScaler().Scale(&view, w, h, {out.pixels.data(), static_cast<ptrdiff_t>(w) * 3, 0},
                             turn);
}

int WriteBmpFile(const char* name, const BgrImage& image)
{
    const int check = NameCheck(name);
    if (check != kSnapshotWritten)
        return check;
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return kSnapshotCannotCreate;

    const size_t row = static_cast<size_t>(image.width) * 3;
    uint8_t header[kHeaderSize] = {};
    header[0] = 'B';
    header[1] = 'M';
    // The file size is the header plus unpadded rows, e.g. 1920 x 1080 gives 54 + 5760 * 1080 =
    // 6220854 bytes.
    Put32(header + 2, static_cast<uint32_t>(kHeaderSize + row * image.height));
    Put32(header + 10, kHeaderSize);
    Put32(header + 14, 40);
    Put32(header + 18, static_cast<uint32_t>(image.width));
    // A positive height marks bottom-up rows, which is why the loop below writes the last row
    // first.
    Put32(header + 22, static_cast<uint32_t>(image.height));
    Put16(header + 26, 1);
    Put16(header + 28, 24);

    struct stat opened {};
    // fstat records what was opened, so a failed write removes only that file.
    bool ok = fstat(fd, &opened) == 0 && WriteAll(fd, header, sizeof header);
    for (int y = image.height - 1; ok && y >= 0; y--)
        ok = WriteAll(fd, image.pixels.data() + row * y, row);
    if (::close(fd) != 0)
        ok = false;
    if (!ok) {
        RemoveOwnFile(name, opened);
        return kSnapshotWriteFailed;
    }
    return kSnapshotWritten;
}

int write_bitmap_file(const char* name, const AVFrame* picture, float aspect, int width,
                      int height, AVPixelFormat format, int turn)
{
    const int check = NameCheck(name);
    if (check != kSnapshotWritten)
        return check;
    const int h = ShownHeight(width, height, turn);
    // The size is checked here as well, so a bad shape gives kSnapshotBadSize instead of the write
    // failure that a false from MakeBgrImage would give.
    if (!SaneBitmapSize(BitmapWidth(h, aspect), h))
        return kSnapshotBadSize;
    BgrImage image;
    if (!MakeBgrImage(picture, aspect, width, height, format, image, turn))
        return kSnapshotWriteFailed;
    return WriteBmpFile(name, image);
}

int capture_a_picture(const char* name)
{
    KeptPicture::Taken taken = KeptPicture::Process().Take();
    if (!taken.picture)
        return kSnapshotNoPicture;
    const AVFrame* p = taken.picture.get();
    return write_bitmap_file(name, p, taken.aspect, p->width, p->height,
                             static_cast<AVPixelFormat>(p->format), taken.turn);
}

} // namespace mvx::player
