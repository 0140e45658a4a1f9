#include "player/OffscreenSurface.h"

#include <SDL.h>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace mvx::player {

const int kScaleFlags = SWS_BILINEAR;

std::unique_ptr<OffscreenSurface> OffscreenSurface::Create(int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurface(0, width, height, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    if (!s)
        return nullptr;
    SDL_memset(s->pixels, 0, static_cast<size_t>(s->pitch) * s->h);
    return std::unique_ptr<OffscreenSurface>(new OffscreenSurface(s));
}

OffscreenSurface::~OffscreenSurface()
{
    std::lock_guard<std::mutex> lock(m_lock);
    sws_freeContext(m_scaler);
    SDL_FreeSurface(m_surface);
}

int OffscreenSurface::Width() const { return m_surface->w; }
int OffscreenSurface::Height() const { return m_surface->h; }

uint8_t* OffscreenSurface::Lock()
{
    m_lock.lock();
    return static_cast<uint8_t*>(m_surface->pixels);
}

void OffscreenSurface::Unlock()
{
    m_lock.unlock();
}

bool OffscreenSurface::Draw(const AVFrame* picture, const Rect& rect)
{
    if (rect.w <= 0 || rect.h <= 0 || rect.x < 0 || rect.y < 0 ||
        rect.x + rect.w > m_surface->w || rect.y + rect.h > m_surface->h)
        return false;
    std::lock_guard<std::mutex> lock(m_lock);
    m_scaler = sws_getCachedContext(m_scaler, picture->width, picture->height,
                                    static_cast<AVPixelFormat>(picture->format),
                                    rect.w, rect.h, AV_PIX_FMT_BGR24, kScaleFlags,
                                    nullptr, nullptr, nullptr);
    if (!m_scaler)
        return false;
    uint8_t* dst[4] = {static_cast<uint8_t*>(m_surface->pixels) +
                           static_cast<ptrdiff_t>(rect.y) * m_surface->pitch + rect.x * 3,
                       nullptr, nullptr, nullptr};
    int dstStride[4] = {m_surface->pitch, 0, 0, 0};
    sws_scale(m_scaler, picture->data, picture->linesize, 0, picture->height, dst, dstStride);
    return true;
}

} // namespace mvx::player
