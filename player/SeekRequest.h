// The seek request of a stream and the demux thread's waits. A request
// replaces one not yet taken, so of two requests made before the demux
// thread wakes only the second is carried out. A request, the abort, or a
// poke (a queue has room again, the pause changed) ends a wait at once.
//
// Threads: Request, Abort and Poke from any thread (the GUI thread, the
// closing player thread, a packet queue's consumer); Take and WaitForWork
// on the demux thread. `m_mutex` guards the request, the abort and the
// poke; `m_wake` wakes the waiting thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace mvx::player {

class SeekRequest {
public:
    void Request(int64_t targetUs)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_target = targetUs;
            m_pending = true;
        }
        m_wake.notify_all();
    }

    // The pending target, once; false when none is pending.
    bool Take(int64_t& targetUs)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_pending)
            return false;
        m_pending = false;
        targetUs = m_target;
        return true;
    }

    void Abort()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_abort = true;
        }
        m_wake.notify_all();
    }

    bool Aborted() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_abort;
    }

    void Poke()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_poked = true;
        }
        m_wake.notify_all();
    }

    // Waits up to `period`, or until a request, the abort or a poke (one
    // made since the last wait counts too).
    void WaitForWork(std::chrono::milliseconds period)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait_for(lock, period, [this] { return m_abort || m_pending || m_poked; });
        m_poked = false;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    int64_t m_target = 0;
    bool m_pending = false;
    bool m_abort = false;
    bool m_poked = false;
};

} // namespace mvx::player
