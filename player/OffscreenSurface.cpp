#include "player/OffscreenSurface.h"

#include <SDL.h>

#include <climits>
#include <cstring>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace mvx::player {

const int kScaleFlags = SWS_BILINEAR;

namespace {
// An image that leaves the front goes back to the pool on the showing
// thread and comes out of it again on the preparing thread. The pool's lock
// is the media library's, which ThreadSanitizer is told to look past
// (tests/sanitizers/tsan.supp), so it is told of this hand-over here: the
// GUI thread's copies of an image, made under `m_lock` before the show that
// replaced it, come before the next Prepare that writes into it.
void HandBackToPool([[maybe_unused]] const AVBufferRef* image)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(image->data);
#endif
}

void TakeFromPool([[maybe_unused]] const AVBufferRef* image)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(image->data);
#endif
}
} // namespace

void BufferUnref::operator()(AVBufferRef* buffer) const
{
    av_buffer_unref(&buffer);
}

std::unique_ptr<OffscreenSurface> OffscreenSurface::Create(int width, int height,
                                                           ImageAllocator allocate)
{
    if (width <= 0 || height <= 0 || width > (INT_MAX - 3) / 3)
        return nullptr;
    const int pitch = (width * 3 + 3) & ~3;
    if (height > (INT_MAX - BgrScaler::kSlack) / pitch)
        return nullptr;
    // New pool buffers come zeroed, so the first image is black.
    AVBufferPool* pool = av_buffer_pool_init(
        static_cast<size_t>(pitch) * height + BgrScaler::kSlack, allocate ? allocate : av_buffer_allocz);
    if (!pool)
        return nullptr;
    SurfaceImage front(av_buffer_pool_get(pool));
    SDL_Surface* s = front ? SDL_CreateRGBSurfaceFrom(front->data, width, height, 24, pitch,
                                                      0xFF0000, 0x00FF00, 0x0000FF, 0)
                           : nullptr;
    if (!s) {
        front.reset();
        av_buffer_pool_uninit(&pool);
        return nullptr;
    }
    return std::unique_ptr<OffscreenSurface>(
        new OffscreenSurface(s, pool, std::move(front), allocate));
}

OffscreenSurface::OffscreenSurface(SDL_Surface* surface, AVBufferPool* pool, SurfaceImage front,
                                   ImageAllocator allocate)
    : m_surface(surface), m_pool(pool), m_front(std::move(front)), m_scaler(allocate)
{
}

OffscreenSurface::~OffscreenSurface()
{
    std::lock_guard<std::mutex> lock(m_lock);
    SDL_FreeSurface(m_surface);  // the pixels are the pool's, not SDL's
    m_front.reset();
    av_buffer_pool_uninit(&m_pool);  // freed once every image is back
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

SurfaceImage OffscreenSurface::Prepare(const AVFrame* picture, const Rect& rect, int turn)
{
    const int width = m_surface->w;
    const int height = m_surface->h;
    const int pitch = m_surface->pitch;
    if (rect.w <= 0 || rect.h <= 0 || rect.x < 0 || rect.y < 0 || rect.x + rect.w > width ||
        rect.y + rect.h > height)
        return nullptr;
    SurfaceImage image(av_buffer_pool_get(m_pool));
    if (!image)
        return nullptr;
    TakeFromPool(image.get());
    uint8_t* pixels = image->data;
    const size_t left = static_cast<size_t>(rect.x) * 3;
    const size_t right = static_cast<size_t>(rect.x + rect.w) * 3;
    // The scaler may write up to the end of each row of the rectangle: the
    // bars there are blacked afterwards.
    const BgrDestination dst{pixels + static_cast<ptrdiff_t>(rect.y) * pitch + left, pitch,
                             static_cast<size_t>(pitch) - left};
    if (!m_scaler.Scale(picture, rect.w, rect.h, dst, turn))
        return nullptr;
    // Black all around the rectangle: a pooled image still holds an earlier
    // picture, and the scaler's blocks may reach past the rectangle's right
    // edge.
    for (int y = 0; y < height; y++) {
        uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
        if (y < rect.y || y >= rect.y + rect.h) {
            std::memset(row, 0, pitch);
        } else {
            std::memset(row, 0, left);
            std::memset(row + right, 0, pitch - right);
        }
    }
    return image;
}

void OffscreenSurface::Show(SurfaceImage image)
{
    if (!image)
        return;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_front.swap(image);
        m_surface->pixels = m_front->data;
    }
    // `image` now holds the picture shown before; it goes back to the pool.
    HandBackToPool(image.get());
}

} // namespace mvx::player
