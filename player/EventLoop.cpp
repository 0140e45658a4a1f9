#include "player/EventLoop.h"

#include "player/VideoState.h"

#include <cstdint>
#include <cstdio>

namespace mvx::player {

namespace {

void* SerialParam(uint32_t serial)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(serial));
}

uint32_t ParamSerial(void* param)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(param));
}

bool Push(Uint32 type, uint32_t serial)
{
    SDL_Event event{};
    event.type = type;
    event.user.data1 = SerialParam(serial);
    return SDL_PushEvent(&event) == 1;
}

Uint32 SDLCALL sdl_refresh_timer_cb(Uint32 /*interval*/, void* param)
{
    Push(kRefreshEvent, ParamSerial(param));
    return 0;  // one shot
}

} // namespace

void schedule_refresh(VideoState& stream, int delayMs)
{
    stream.Timer() = SDL_AddTimer(static_cast<Uint32>(delayMs), &sdl_refresh_timer_cb,
                                  SerialParam(stream.Serial()));
}

void CancelRefresh(VideoState& stream)
{
    if (stream.Timer() != 0)
        SDL_RemoveTimer(stream.Timer());
    stream.Timer() = 0;
}

void PushQuit(const VideoState& stream)
{
    Push(kQuitEvent, stream.Serial());
}

void PushWake()
{
    Push(kWakeEvent, 0);
}

void event_loop(const std::atomic<int>& exitFlag, VideoState* stream, void (*callback)(void*),
                void* argument)
{
    std::fputs("\nEvent", stdout);
    std::fflush(stdout);
    while (exitFlag.load() == 0) {
        SDL_Event event;
        if (SDL_WaitEvent(&event) != 1)
            return;
        const bool ours = stream && ParamSerial(event.user.data1) == stream->Serial();
        switch (event.type) {
        case SDL_QUIT:
            return;
        case kQuitEvent:
            if (ours)
                return;
            break;
        case kRefreshEvent:
            if (ours) {
                schedule_refresh(*stream, stream->Refresh());
                if (callback)
                    callback(argument);
            }
            break;
        default:
            break;
        }
    }
}

} // namespace mvx::player
