/*
 * One process-wide channel feeds the player loop: other threads Push messages and the loop's Wait
 * takes them in order, while a single refresh deadline kept beside the queue becomes a Refresh
 * message once due. Every call takes the same mutex, and Push and ScheduleRefresh notify only
 * after releasing it.
 */
#include "player/PlayerMessages.h"

namespace mvx::player {

PlayerMessages& PlayerMessages::Process()
{
    // A function-local static is built once, on the first call, and that first construction is
    // thread-safe.
    static PlayerMessages messages;
    return messages;
}

void PlayerMessages::Push(PlayerMessage message)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(message);
    }
    m_posted.notify_one();
}

void PlayerMessages::ScheduleRefresh(uint32_t serial, int delayMs)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const Clock::time_point at = Clock::now() + std::chrono::milliseconds(delayMs);
        // A refresh asked for sooner (after a seek or a resume, while the
        // loop worked out a paused stream's long wait) is kept.
        if (!m_refreshPending || m_refreshSerial != serial || at < m_refreshAt)
            m_refreshAt = at;
        m_refreshPending = true;
        m_refreshSerial = serial;
    }
    m_posted.notify_one();
}

void PlayerMessages::CancelRefresh()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refreshPending = false;
}

PlayerMessage PlayerMessages::Wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Queued messages go before a due refresh; a wait ends on a notify or at the deadline, and the
    // loop then checks again, which also absorbs spurious wakeups.
    for (;;) {
        if (!m_queue.empty()) {
            const PlayerMessage m = m_queue.front();
            m_queue.pop_front();
            return m;
        }
        if (m_refreshPending && Clock::now() >= m_refreshAt) {
            m_refreshPending = false;
            return {PlayerMessage::Refresh, m_refreshSerial};
        }
        if (m_refreshPending)
            m_posted.wait_until(lock, m_refreshAt);
        else
            m_posted.wait(lock);
    }
}

void PlayerMessages::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.clear();
    m_refreshPending = false;
}

} // namespace mvx::player
