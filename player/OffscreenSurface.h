// The player's off-screen picture: a 24-bit SDL surface (bytes blue, green,
// red; rows top to bottom, pitch width * 3 rounded up to 4), black when made.
// Pictures are converted and scaled into a rectangle of it with libswscale.
//
// Threads: the player thread draws; the GUI thread copies between Lock and
// Unlock; the owner releases it after both are done. `m_lock` serialises a
// draw, a copy and the release. `m_scaler` is used only by the drawing
// thread (under `m_lock`).
#pragma once

#include "player/Letterbox.h"

#include <cstdint>
#include <memory>
#include <mutex>

struct AVFrame;
struct SDL_Surface;
struct SwsContext;

namespace mvx::player {

// Scaler flags shared by the screen and the snapshot writer, so that a
// snapshot of a picture shown at its own size matches the screen exactly.
extern const int kScaleFlags;

class OffscreenSurface {
public:
    // Null when SDL cannot make the surface (or the size is not positive).
    static std::unique_ptr<OffscreenSurface> Create(int width, int height);
    ~OffscreenSurface();
    OffscreenSurface(const OffscreenSurface&) = delete;
    OffscreenSurface& operator=(const OffscreenSurface&) = delete;

    SDL_Surface* Sdl() const { return m_surface; }
    int Width() const;
    int Height() const;

    uint8_t* Lock();
    void Unlock();

    // Converts `picture` (YUV 4:2:0) into `rect`, scaled to its size; the
    // rest of the surface keeps what it held. False when the conversion
    // cannot be set up.
    bool Draw(const AVFrame* picture, const Rect& rect);

private:
    explicit OffscreenSurface(SDL_Surface* surface) : m_surface(surface) {}

    SDL_Surface* m_surface;
    std::mutex m_lock;
    SwsContext* m_scaler = nullptr;
};

} // namespace mvx::player
