#include "player/BgrScaler.h"

#include "player/OffscreenSurface.h"

#include <climits>
#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/macros.h>
#include <libswscale/swscale.h>
}

namespace mvx::player {

namespace {
constexpr int kRowAlign = 64;
constexpr int kBlockPixels = 32;  // rows hold whole blocks of this many pixels
} // namespace

BgrScaler::BgrScaler(ImageAllocator allocate)
    : m_allocate(allocate ? allocate : &av_buffer_alloc)
{
}

BgrScaler::~BgrScaler()
{
    sws_freeContext(m_sws);
    av_buffer_unref(&m_work);
}

bool BgrScaler::Scale(const AVFrame* picture, int width, int height, uint8_t* dst,
                      ptrdiff_t dstPitch)
{
    if (width <= 0 || height <= 0 || width > INT_MAX / 4 - kBlockPixels)
        return false;
    m_sws = sws_getCachedContext(m_sws, picture->width, picture->height,
                                 static_cast<AVPixelFormat>(picture->format), width, height,
                                 AV_PIX_FMT_BGR24, kScaleFlags, nullptr, nullptr, nullptr);
    if (!m_sws)
        return false;
    const int stride = FFALIGN(FFALIGN(width, kBlockPixels) * 3, kRowAlign);
    if (height > (INT_MAX - kSlack) / stride)
        return false;
    const size_t bytes = static_cast<size_t>(stride) * height + kSlack;
    if (!m_work || m_work->size != bytes) {
        av_buffer_unref(&m_work);
        m_work = m_allocate(bytes);
        if (!m_work)
            return false;
    }
    uint8_t* work[4] = {m_work->data, nullptr, nullptr, nullptr};
    int workStride[4] = {stride, 0, 0, 0};
    sws_scale(m_sws, picture->data, picture->linesize, 0, picture->height, work, workStride);
    const size_t row = static_cast<size_t>(width) * 3;
    for (int y = 0; y < height; y++)
        std::memcpy(dst + y * dstPitch, m_work->data + static_cast<size_t>(y) * stride, row);
    return true;
}

} // namespace mvx::player
