// The one-slot picture queue between the video thread and the player loop:
// the video thread decodes at most one picture ahead of the display.
//
// Threads: the video thread waits for room and puts; the player thread (the
// refresh) looks at the front and pops; the closing thread aborts. `m_mutex`
// guards every member; `m_changed` wakes the video thread when the slot
// empties or the queue is aborted. The slot's picture is written only while
// the slot is empty and read only while it is full, so the refresh may use
// Front() without the lock.
#pragma once

#include "player/Picture.h"

#include <condition_variable>
#include <mutex>

namespace mvx::player {

class PictureQueue {
public:
    // Blocks while the slot is full; false when the queue was aborted.
    bool WaitForRoom();
    // Fills the slot (call after WaitForRoom returned true).
    void Put(Picture picture);

    bool Empty() const;
    // The queued picture; only while !Empty(), on the player thread.
    Picture& Front() { return m_slot; }
    // Empties the slot and wakes the video thread.
    void Pop();

    void Abort();
    void Start();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    Picture m_slot;
    int m_size = 0;
    bool m_abort = false;
};

} // namespace mvx::player
