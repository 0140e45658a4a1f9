// The player loop's message channel: quit messages for a stream (named by
// its serial number), wake-ups, and the one pending refresh, which comes out
// as a refresh message when its time has come. The loop blocks on a
// condition until then, so an idle or paused player costs nothing between
// its refreshes (SDL's own event wait, without a video subsystem, polls
// every millisecond, and its timer thread costs more than the refresh).
//
// Threads: Push from any thread (a demux thread, the GUI thread);
// ScheduleRefresh on the player thread and on a demux thread that has
// sought; CancelRefresh and Wait on the player thread; Clear when
// no loop runs. `m_mutex` guards the queue and the refresh; `m_posted`
// wakes the waiting loop.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace mvx::player {

struct PlayerMessage {
    enum Type { Refresh, Quit, Wake } type = Wake;
    uint32_t serial = 0;  // the stream it is for
};

class PlayerMessages {
public:
    static PlayerMessages& Process();

    void Push(PlayerMessage message);
    // The next refresh for `serial`, in `delayMs` or sooner: a refresh of the
    // same stream pending for an earlier time stays where it is.
    void ScheduleRefresh(uint32_t serial, int delayMs);
    void CancelRefresh();
    // The next message: a queued one, else the refresh once it is due.
    PlayerMessage Wait();
    void Clear();

private:
    using Clock = std::chrono::steady_clock;

    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<PlayerMessage> m_queue;
    bool m_refreshPending = false;
    uint32_t m_refreshSerial = 0;
    Clock::time_point m_refreshAt;
};

} // namespace mvx::player
