#include "engine/PictureBuffers.h"

#include "engine/FfmpegPtr.h"

#include <cstdint>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

namespace mvx::engine {

namespace {
// The margin libavcodec's encoders keep around their pictures, on each side.
constexpr int kEncoderMargin = 16;
// Planes start at this alignment, the largest any CPU's vector code needs.
constexpr uintptr_t kPlaneAlign = 64;
// Bytes libavcodec's own allocator adds past a plane for overreading code.
constexpr size_t kPlaneTail = 16 + kPlaneAlign - 1;
} // namespace

PictureBuffers::~PictureBuffers()
{
    FreePools();
}

void PictureBuffers::Attach(AVCodecContext* decoder)
{
    decoder->opaque = this;
    decoder->get_buffer2 = &PictureBuffers::Allocate;
#if FF_API_THREAD_SAFE_CALLBACKS
    // The allocator may run on any of the decoder's threads; without this
    // mark libavcodec would hand every call to one thread and wait for it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    decoder->thread_safe_callbacks = 1;
#pragma GCC diagnostic pop
#endif
}

bool PictureBuffers::EncoderStrides(AVPixelFormat format, int width, std::array<int, 4>& strides)
{
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    if (!desc || width <= 0 || (desc->flags & (AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BITSTREAM)))
        return false;
    // The alignment libavcodec asks of an encoder's picture of this format.
    CodecContextPtr scratch(avcodec_alloc_context3(nullptr));
    if (!scratch)
        return false;
    scratch->pix_fmt = format;
    scratch->codec_id = AV_CODEC_ID_MPEG4;
    int w = width + 2 * kEncoderMargin;
    int h = 2 * kEncoderMargin + 16;
    int align[AV_NUM_DATA_POINTERS] = {};
    avcodec_align_dimensions2(scratch.get(), &w, &h, align);
    // Widened as libavcodec's allocator widens it until every plane's
    // stride is a multiple of its alignment.
    for (int tries = 0; tries < 16 && w > 0; ++tries) {
        int lines[4] = {};
        if (av_image_fill_linesizes(lines, format, w) < 0)
            return false;
        bool aligned = true;
        for (int i = 0; i < 4; ++i)
            aligned = aligned && (align[i] <= 0 || lines[i] % align[i] == 0);
        if (aligned) {
            for (int i = 0; i < 4; ++i)
                strides[i] = lines[i];
            return true;
        }
        w += w & ~(w - 1);
    }
    return false;
}

int PictureBuffers::Allocate(AVCodecContext* ctx, AVFrame* frame, int flags)
{
    auto* self = static_cast<PictureBuffers*>(ctx->opaque);
    if (!self || !(ctx->codec->capabilities & AV_CODEC_CAP_DR1) || !self->Fill(ctx, frame))
        return avcodec_default_get_buffer2(ctx, frame, flags);
    return 0;
}

bool PictureBuffers::Fill(AVCodecContext* ctx, AVFrame* frame)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (frame->width != m_width || frame->height != m_height || frame->format != m_format) {
        FreePools();
        m_width = frame->width;
        m_height = frame->height;
        m_format = frame->format;
        m_usable = Layout(ctx, frame);
    }
    if (!m_usable)
        return false;
    for (int i = 0; i < 4 && m_pools[i]; ++i) {
        AVBufferRef* buf = av_buffer_pool_get(m_pools[i]);
        if (!buf) {
            for (int j = 0; j < i; ++j)
                av_buffer_unref(&frame->buf[j]);
            return false;
        }
        frame->buf[i] = buf;
        const uintptr_t start = (reinterpret_cast<uintptr_t>(buf->data) + kPlaneAlign - 1) & ~(kPlaneAlign - 1);
        frame->data[i] = reinterpret_cast<uint8_t*>(start);
        frame->linesize[i] = m_strides[i];
    }
    frame->extended_data = frame->data;
    return true;
}

bool PictureBuffers::Layout(AVCodecContext* ctx, const AVFrame* frame)
{
    const auto format = static_cast<AVPixelFormat>(frame->format);
    if (frame->width <= 0 || frame->height <= 0 || format != ctx->pix_fmt)
        return false;
    // The encoder is as wide as the pictures shown; the decoder may code a
    // few more columns than it shows.
    const int shown = ctx->width > 0 ? ctx->width : frame->width;
    std::array<int, 4> strides{};
    if (!EncoderStrides(format, shown, strides))
        return false;
    // The stride must also hold the decoder's coded width, at its alignment.
    int w = frame->width, h = frame->height;
    int align[AV_NUM_DATA_POINTERS] = {};
    avcodec_align_dimensions2(ctx, &w, &h, align);
    int need[4] = {};
    if (av_image_fill_linesizes(need, format, w) < 0)
        return false;
    ptrdiff_t lines[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (strides[i] < need[i] || (align[i] > 0 && strides[i] % align[i] != 0))
            return false;
        lines[i] = strides[i];
    }
    size_t sizes[4] = {};
    if (av_image_fill_plane_sizes(sizes, format, h, lines) < 0)
        return false;
    for (int i = 0; i < 4 && sizes[i] > 0; ++i) {
        m_pools[i] = av_buffer_pool_init(sizes[i] + kPlaneTail + kPlaneAlign, av_buffer_allocz);
        if (!m_pools[i])
            return false;
    }
    m_strides = strides;
    return true;
}

void PictureBuffers::FreePools()
{
    for (AVBufferPool*& pool : m_pools)
        av_buffer_pool_uninit(&pool);
    m_usable = false;
}

} // namespace mvx::engine
