// The player loop. Its messages (PlayerMessages) are the scheduled
// refreshes, the quit message from a demux thread whose file cannot be
// played, and a wake-up from avp_stop. Each message names the
// stream it is for by the stream's serial number, so a late message of an
// earlier stream is ignored. SDL's own quit event ends the loop too.
//
// Threads: event_loop and CancelRefresh run on the player thread;
// schedule_refresh there, on a demux thread after a seek and on the GUI
// thread at a resume; PushQuit on a
// demux thread; PushWake on any thread.
#pragma once

#include <atomic>

namespace mvx::player {

class VideoState;

// The next refresh of `stream`, in `delayMs` milliseconds, unless one is
// pending for sooner.
void schedule_refresh(VideoState& stream, int delayMs);
// Drops the pending refresh.
void CancelRefresh();

void PushQuit(const VideoState& stream);
void PushWake();

// Runs while `exitFlag` is 0: refreshes `stream` on its refresh messages and
// then calls callback(argument); returns on the stream's quit message, SDL's
// quit event or when the flag is found set.
void event_loop(const std::atomic<int>& exitFlag, VideoState* stream, void (*callback)(void*),
                void* argument);

} // namespace mvx::player
