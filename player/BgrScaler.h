// Scales pictures into rows of blue, green, red bytes, turned as they are
// to be shown. The media library's converters write whole blocks of
// pixels, past the last pixel of a row and of the picture, and leave the
// last partial block of a row undone when the destination's rows are
// exactly as long as the picture is wide. So the scaler writes straight
// into a destination only where the caller gives it room for whole blocks
// on every row and after the last; otherwise (and for a turned picture) it
// writes into its own work image, whose rows are aligned and longer than
// the picture and which has room after its last row, and then copies
// exactly the picture's bytes, turned, to where they belong.
//
// Threads: one object is used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
#include <libavutil/buffer.h>
}

struct AVFrame;
struct SwsContext;

namespace mvx::player {

// Allocates the memory of an image (the media library's buffer allocator
// by default; tests put a guard page right after each image).
using ImageAllocator = AVBufferRef* (*)(size_t size);

// Where a scaled picture goes: rows `pitch` bytes apart, the picture's
// width * 3 bytes at the start of each. `room` is how many bytes from each
// row's start may be written (the caller clears what lies past the
// picture's), with BgrScaler::kSlack more after the last row's; 0 when
// nothing but the picture's bytes may be touched.
struct BgrDestination {
    uint8_t* data = nullptr;
    ptrdiff_t pitch = 0;
    size_t room = 0;
};

class BgrScaler {
public:
    explicit BgrScaler(ImageAllocator allocate = nullptr);
    ~BgrScaler();
    BgrScaler(const BgrScaler&) = delete;
    BgrScaler& operator=(const BgrScaler&) = delete;

    // Scales `picture` to width x height, turned `turn` degrees clockwise
    // (0, 90, 180 or 270; width x height is the size after the turn), into
    // `dst`. False when the conversion cannot be set up or there is no
    // memory.
    bool Scale(const AVFrame* picture, int width, int height, const BgrDestination& dst,
               int turn = 0);

    // Bytes the converter may write past the end of a row or of an image.
    static constexpr int kSlack = 64;

private:
    // Whether `dst` takes the converter's writes for a picture `width`
    // pixels wide.
    static bool HasRoom(const BgrDestination& dst, int width);

    ImageAllocator m_allocate;
    SwsContext* m_sws = nullptr;
    AVBufferRef* m_work = nullptr;
};

} // namespace mvx::player
