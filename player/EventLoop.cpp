/*
 * Routes refresh, quit and wake messages through the process's one message queue, each tagged with
 * a stream's serial, and runs the loop that acts on them.
 */
#include "player/EventLoop.h"

#include "player/PlayerMessages.h"
#include "player/VideoState.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>

namespace mvx::player {

namespace {

bool SdlQuitPending()
{
    return SDL_WasInit(SDL_INIT_EVENTS) && SDL_HasEvent(SDL_QUIT);
}

} // namespace

void schedule_refresh(VideoState& stream, int delayMs)
{
    PlayerMessages::Process().ScheduleRefresh(stream.Serial(), delayMs);
}

void CancelRefresh()
{
    PlayerMessages::Process().CancelRefresh();
}

void PushQuit(const VideoState& stream)
{
    PlayerMessages::Process().Push({PlayerMessage::Quit, stream.Serial()});
}

void PushWake()
{
    PlayerMessages::Process().Push({PlayerMessage::Wake, 0});
}

void event_loop(const std::atomic<int>& exitFlag, VideoState* stream, void (*callback)(void*),
                void* argument)
{
    std::fputs("\nEvent", stdout);
    std::fflush(stdout);
    PlayerMessages& messages = PlayerMessages::Process();
    while (exitFlag.load() == 0) {
        const PlayerMessage m = messages.Wait();
        // SDL's quit is looked for after each message, so it ends the loop only once some message
        // wakes the wait.
        if (SdlQuitPending())
            return;
        const bool ours = stream && m.serial == stream->Serial();
        if (m.type == PlayerMessage::Quit && ours)
            return;
        if (m.type == PlayerMessage::Refresh && ours) {
            // The refresh returns the delay until the next one, which is scheduled before the
            // callback runs.
            schedule_refresh(*stream, stream->Refresh());
            if (callback)
                callback(argument);
        }
    }
}

} // namespace mvx::player
