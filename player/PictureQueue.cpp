/*
 * A single-slot queue: `m_size` says whether the slot is full, Pop and Abort wake the waiting
 * video thread, and Put needs no wake-up because nothing waits for a full slot.
 */
#include "player/PictureQueue.h"

namespace mvx::player {

bool PictureQueue::WaitForRoom()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_size == 0 || m_abort; });
    return !m_abort;
}

void PictureQueue::Put(Picture picture)
{
    // Written before the lock, while `m_size` is still 0 and the player thread does not read the
    // slot; setting `m_size` under the lock then hands it over.
    m_slot = std::move(picture);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_size = 1;
}

bool PictureQueue::Empty() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_size == 0;
}

void PictureQueue::Pop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_slot = Picture{};
        m_size = 0;
    }
    m_changed.notify_one();
}

void PictureQueue::Abort()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_abort = true;
    }
    m_changed.notify_all();
}

void PictureQueue::Start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_slot = Picture{};
    m_size = 0;
    // Clearing the abort lets the reopened video thread wait for room again.
    m_abort = false;
}

} // namespace mvx::player
