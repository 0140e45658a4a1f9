// A stream's paused flag, with a wait for the end of the pause: the video
// thread sleeps through a pause instead of polling.
//
// Threads: Set from the GUI thread (through toggle_pause); Paused and
// Flag from any thread; WaitWhilePaused on the video thread; Wake from the
// thread that stops the video thread (after it has set what `stop` reads).
// `m_mutex` orders the pause changes and the wake-ups against the wait.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace mvx::player {

class PauseGate {
public:
    bool Paused() const { return m_paused.load(); }
    const std::atomic<bool>& Flag() const { return m_paused; }

    void Set(bool paused)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_paused = paused;
        }
        m_changed.notify_all();
    }

    // Returns when not paused, or when `stop` holds after a Wake. `stop`
    // must take no lock (it runs under the gate's).
    void WaitWhilePaused(const std::function<bool()>& stop)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_paused.load() || stop(); });
    }

    void Wake()
    {
        { std::lock_guard<std::mutex> lock(m_mutex); }
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::atomic<bool> m_paused{false};
};

} // namespace mvx::player
