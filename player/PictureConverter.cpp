/*
 * Converts decoded frames to YUV 4:2:0 of the same size with a cached scaling context. Output
 * buffers come from a pool sized for the 32-byte-aligned picture plus the scaler's slack, and the
 * pool is remade only when that size changes. A frame already in YUV 4:2:0 gets a new reference
 * instead of a conversion.
 */
#include "player/PictureConverter.h"

#include "player/BgrScaler.h"
#include "player/OffscreenSurface.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace mvx::player {

namespace {
constexpr int kAlign = 32;
}

PictureConverter::~PictureConverter()
{
    sws_freeContext(m_scaler);
    av_buffer_pool_uninit(&m_pool);
}

FramePtr PictureConverter::ToYuv420(const AVFrame* in)
{
    if (in->format == AV_PIX_FMT_YUV420P)
        return RefFrame(in);
    const int bytes = av_image_get_buffer_size(AV_PIX_FMT_YUV420P, in->width, in->height, kAlign);
    if (bytes <= 0)
        return nullptr;
    if (!m_pool || bytes != m_poolBytes) {
        // Buffers from the old pool still held by pictures are freed when they come back, as the
        // library's pool waits for them.
        av_buffer_pool_uninit(&m_pool);
        // Room after the last row for the converter's whole blocks.
        m_pool = av_buffer_pool_init(bytes + BgrScaler::kSlack, nullptr);
        m_poolBytes = bytes;
    }
    // Chroma from every input pixel: of an odd width, the last column's
    // would otherwise take in a pixel past the row's end.
    m_scaler = sws_getCachedContext(m_scaler, in->width, in->height,
                                    static_cast<AVPixelFormat>(in->format), in->width,
                                    in->height, AV_PIX_FMT_YUV420P, kScaleFlags | SWS_FULL_CHR_H_INP, nullptr,
                                    nullptr, nullptr);
    // Checked after both steps: a failed pool init leaves `m_pool` null, so the next call tries
    // again.
    if (!m_pool || !m_scaler)
        return nullptr;
    FramePtr out(av_frame_alloc());
    if (!out)
        return nullptr;
    out->buf[0] = av_buffer_pool_get(m_pool);
    if (!out->buf[0])
        return nullptr;
    out->format = AV_PIX_FMT_YUV420P;
    out->width = in->width;
    out->height = in->height;
    // Points the three planes into the one pooled buffer, with the same 32-byte alignment used for
    // the size above.
    av_image_fill_arrays(out->data, out->linesize, out->buf[0]->data, AV_PIX_FMT_YUV420P,
                         in->width, in->height, kAlign);
    sws_scale(m_scaler, in->data, in->linesize, 0, in->height, out->data, out->linesize);
    // Copies the timing and other properties so the converted picture keeps its place in time.
    av_frame_copy_props(out.get(), in);
    return out;
}

} // namespace mvx::player
