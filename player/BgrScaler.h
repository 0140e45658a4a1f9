// Scales pictures into rows of blue, green, red bytes. The media library's
// converters write whole blocks of pixels, past the last pixel of a row
// and of the picture, and leave the last partial block of a row undone when
// the destination's rows are exactly as long as the picture is wide. So
// the scaler writes only into its own work image, whose rows are aligned
// and longer than the picture and which has room after its last row, and
// then copies exactly the picture's bytes to where they belong.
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

class BgrScaler {
public:
    explicit BgrScaler(ImageAllocator allocate = nullptr);
    ~BgrScaler();
    BgrScaler(const BgrScaler&) = delete;
    BgrScaler& operator=(const BgrScaler&) = delete;

    // Scales `picture` to width x height into `dst` (rows `dstPitch` bytes
    // apart, width * 3 bytes written per row, nothing else touched).
    // False when the conversion cannot be set up or there is no memory.
    bool Scale(const AVFrame* picture, int width, int height, uint8_t* dst, ptrdiff_t dstPitch);

    // Bytes the converter may write past the end of a row or of an image.
    static constexpr int kSlack = 64;

private:
    ImageAllocator m_allocate;
    SwsContext* m_sws = nullptr;
    AVBufferRef* m_work = nullptr;
};

} // namespace mvx::player
