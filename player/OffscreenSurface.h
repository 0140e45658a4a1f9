// The player's off-screen picture: a 24-bit SDL surface (bytes blue, green,
// red; rows top to bottom, pitch width * 3 rounded up to 4), black when made.
//
// A picture is scaled into a whole surface-sized image ahead of its showing
// (Prepare, on the thread that decoded it, while the decoded picture is
// still in that core's cache), and showing it only makes that image the
// surface's pixels (Show). The images come from a pool, so playing
// allocates nothing per picture. Each image has the scaler's slack after
// its last row, so a picture is scaled straight into it wherever the rest
// of its rows leave the scaler room.
//
// Threads: one thread at a time prepares (the video thread while playing);
// the player thread shows; the GUI thread copies between Lock and Unlock;
// the owner releases the surface after all of them are done. `m_lock`
// guards the surface's pixels and `m_front` (a show, a copy and the
// release). `m_scaler` belongs to the preparing thread; the pool is
// thread-safe, and an image replaced at the front reaches the preparing
// thread again only through it (after the show that replaced it, so after
// every copy made of it).
#pragma once

#include "player/BgrScaler.h"
#include "player/Letterbox.h"

#include <cstdint>
#include <memory>
#include <mutex>

struct AVBufferPool;
struct AVBufferRef;
struct AVFrame;
struct SDL_Surface;

namespace mvx::player {

// Scaler flags shared by the screen and the snapshot writer, so that a
// snapshot of a picture shown at its own size matches the screen exactly.
extern const int kScaleFlags;

struct BufferUnref {
    void operator()(AVBufferRef* buffer) const;
};
// One whole surface's pixels, ready to be shown.
using SurfaceImage = std::unique_ptr<AVBufferRef, BufferUnref>;

class OffscreenSurface {
public:
    // Null when SDL cannot make the surface (or the size is not positive).
    // `allocate` (null: the media library's) gives every image its memory.
    static std::unique_ptr<OffscreenSurface> Create(int width, int height,
                                                    ImageAllocator allocate = nullptr);
    ~OffscreenSurface();
    OffscreenSurface(const OffscreenSurface&) = delete;
    OffscreenSurface& operator=(const OffscreenSurface&) = delete;

    SDL_Surface* Sdl() const { return m_surface; }
    int Width() const;
    int Height() const;

    uint8_t* Lock();
    void Unlock();

    // An image of the surface's size holding `picture`, turned `turn`
    // degrees clockwise, scaled into `rect` and black around it. Null when
    // `rect` does not lie inside the surface or the conversion cannot be
    // set up.
    SurfaceImage Prepare(const AVFrame* picture, const Rect& rect, int turn = 0);
    // Makes `image` the surface's pixels.
    void Show(SurfaceImage image);

private:
    OffscreenSurface(SDL_Surface* surface, AVBufferPool* pool, SurfaceImage front,
                     ImageAllocator allocate);

    SDL_Surface* m_surface;
    AVBufferPool* m_pool;
    std::mutex m_lock;
    SurfaceImage m_front;
    BgrScaler m_scaler;
};

} // namespace mvx::player
