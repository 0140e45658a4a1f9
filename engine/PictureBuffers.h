// Where a picture decoder puts its pictures: planes laid out with the line
// stride and alignment libavcodec's own encoders give the pictures they
// allocate (the width plus a margin on either side, rounded up to the CPU's
// alignment). Such an encoder takes a picture with its own stride as it is;
// any other it first copies line by line, which on large pictures costs the
// encoding thread a good share of its time. Decoders that cannot use
// buffers of ours, and pictures whose format has no plain planes, keep
// libavcodec's own allocation.
//
// Threads: the decoder calls the allocator from its own threads, one at a
// time; m_lock guards every member after it all the same. Buffers handed
// out stay valid after the object is gone (their pools are freed with the
// last buffer). The object must outlive the decoder context it is attached
// to.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/buffer.h>
}

#include <array>
#include <cstddef>
#include <mutex>

namespace mvx::engine {

class PictureBuffers {
public:
    PictureBuffers() = default;
    ~PictureBuffers();
    PictureBuffers(const PictureBuffers&) = delete;
    PictureBuffers& operator=(const PictureBuffers&) = delete;

    // Installs the allocator on a decoder context that is not opened yet.
    void Attach(AVCodecContext* decoder);

    // The line strides an encoder's own `width` pixels wide pictures of
    // `format` get, plane by plane (0 past the last plane); false for a
    // format without plain planes.
    static bool EncoderStrides(AVPixelFormat format, int width, std::array<int, 4>& strides);

private:
    static int Allocate(AVCodecContext* ctx, AVFrame* frame, int flags);
    // Fills the frame's planes from the pools; false when this picture is
    // better left to libavcodec.
    bool Fill(AVCodecContext* ctx, AVFrame* frame);
    bool Layout(AVCodecContext* ctx, const AVFrame* frame);
    void FreePools();

    std::mutex m_lock;
    // The picture the pools are laid out for.
    int m_width = 0, m_height = 0, m_format = AV_PIX_FMT_NONE;
    bool m_usable = false;
    std::array<int, 4> m_strides{};
    std::array<AVBufferPool*, 4> m_pools{};
};

} // namespace mvx::engine
