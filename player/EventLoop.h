// The player loop and its messages. SDL's event queue carries them: refresh
// events from one-shot SDL timers, the quit event from a demux thread whose
// file cannot be played, and a wake-up from avp_stop. Each message names
// the stream it is for by the stream's serial number, so a late message of
// an earlier stream is ignored.
//
// Threads: event_loop runs on the player thread; schedule_refresh on the
// player thread; the timers fire on SDL's timer thread and touch nothing
// but the event queue; PushQuit on a demux thread; PushWake on any thread.
#pragma once

#include <SDL.h>

#include <atomic>

namespace mvx::player {

class VideoState;

enum : Uint32 {
    kAllocEvent = SDL_USEREVENT,        // nothing sends it; kept for its number
    kRefreshEvent = SDL_USEREVENT + 1,
    kQuitEvent = SDL_USEREVENT + 2,
    kWakeEvent = SDL_USEREVENT + 3,
};

// Starts a one-shot timer that pushes a refresh event for `stream` in
// `delayMs` milliseconds (remembered in stream.Timer()).
void schedule_refresh(VideoState& stream, int delayMs);
// Removes the stream's pending refresh timer.
void CancelRefresh(VideoState& stream);

void PushQuit(const VideoState& stream);
void PushWake();

// Runs while `exitFlag` is 0: refreshes `stream` on its refresh events and
// then calls callback(argument); returns on the stream's quit event, SDL's
// quit event or when the flag is found set.
void event_loop(const std::atomic<int>& exitFlag, VideoState* stream, void (*callback)(void*),
                void* argument);

} // namespace mvx::player
