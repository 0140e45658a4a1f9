#include "player/BgrScaler.h"

#include "player/OffscreenSurface.h"

#include "medialib/DisplayTurn.h"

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

// Copies the `width` x `height` picture that `src` holds turned back by
// `turn` degrees (its rows `srcStride` bytes apart) into `dst`, turned.
void CopyTurned(const uint8_t* src, ptrdiff_t srcStride, int width, int height, int turn,
                const BgrDestination& dst)
{
    const size_t row = static_cast<size_t>(width) * 3;
    if (turn == 0) {
        for (int y = 0; y < height; y++)
            std::memcpy(dst.data + y * dst.pitch, src + y * srcStride, row);
        return;
    }
    // The source pixel of (0, y) of the turned picture, and the step from
    // one pixel of a turned row to the next.
    for (int y = 0; y < height; y++) {
        const uint8_t* from = nullptr;
        ptrdiff_t step = 0;
        if (turn == 90) {  // source width x height is height x width
            from = src + static_cast<ptrdiff_t>(width - 1) * srcStride + y * 3;
            step = -srcStride;
        } else if (turn == 270) {
            from = src + (height - 1 - y) * 3;
            step = srcStride;
        } else {
            from = src + static_cast<ptrdiff_t>(height - 1 - y) * srcStride + (width - 1) * 3;
            step = -3;
        }
        uint8_t* to = dst.data + y * dst.pitch;
        for (int x = 0; x < width; x++, to += 3, from += step) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
}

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

bool BgrScaler::HasRoom(const BgrDestination& dst, int width)
{
    return dst.room >= static_cast<size_t>(FFALIGN(width, kBlockPixels)) * 3;
}

bool BgrScaler::Scale(const AVFrame* picture, int width, int height, const BgrDestination& dst,
                      int turn)
{
    if (width <= 0 || height <= 0 || width > INT_MAX / 4 - kBlockPixels ||
        height > INT_MAX / 4 - kBlockPixels)
        return false;
    if (turn != 90 && turn != 180 && turn != 270)
        turn = 0;
    // The picture as the converter makes it: before the turn.
    int outW = width;
    int outH = height;
    ShownSize(turn, outW, outH);
    m_sws = sws_getCachedContext(m_sws, picture->width, picture->height,
                                 static_cast<AVPixelFormat>(picture->format), outW, outH,
                                 AV_PIX_FMT_BGR24, kScaleFlags, nullptr, nullptr, nullptr);
    if (!m_sws)
        return false;
    if (turn == 0 && HasRoom(dst, width)) {
        uint8_t* planes[4] = {dst.data, nullptr, nullptr, nullptr};
        int strides[4] = {static_cast<int>(dst.pitch), 0, 0, 0};
        sws_scale(m_sws, picture->data, picture->linesize, 0, picture->height, planes, strides);
        return true;
    }
    const int stride = FFALIGN(FFALIGN(outW, kBlockPixels) * 3, kRowAlign);
    if (outH > (INT_MAX - kSlack) / stride)
        return false;
    const size_t bytes = static_cast<size_t>(stride) * outH + kSlack;
    if (!m_work || m_work->size != bytes) {
        av_buffer_unref(&m_work);
        m_work = m_allocate(bytes);
        if (!m_work)
            return false;
    }
    uint8_t* work[4] = {m_work->data, nullptr, nullptr, nullptr};
    int workStride[4] = {stride, 0, 0, 0};
    sws_scale(m_sws, picture->data, picture->linesize, 0, picture->height, work, workStride);
    CopyTurned(m_work->data, stride, width, height, turn, dst);
    return true;
}

} // namespace mvx::player
