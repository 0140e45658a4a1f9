/*
 * Runs the player on a thread of its own and lets a test block until the player reports progress.
 * Start launches the thread, which initializes, opens and runs the player loop, and waits until
 * that thread says whether init and open worked. The thread and callers share counters and flags
 * under m_mutex. Every change is signalled on m_changed, which WaitUntil and WaitCallbacks sleep
 * on. Stop asks the loop to end, joins the thread, and only then deinitializes the player.
 */
#include "player/tests/PlayerHarness.h"

#include "player/PlayerInternal.h"
#include "player/avp.h"

#include <SDL.h>

#include <chrono>
#include <cstring>

namespace mvx::player::test {

bool PlayerRun::Start(const std::string& path, const AVInputFormat* forced)
{
    // `path` is captured by value because the thread keeps running after Start returns.
    m_thread = std::thread([this, path, forced] {
        SDL_Surface* s = avp_init(m_width, m_height);
        // Open is tried only when init gave a surface, and counts as success only when it returns
        // exactly 1.
        const bool opened = s && OpenStream(path.c_str(), forced) == 1;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_surface = s;
            m_started = true;
            m_startOk = opened;
        }
        m_changed.notify_all();
        // Blocks on this thread until the loop ends, calling OnRefresh with this object on every
        // refresh; 0 when open failed.
        const int result = opened ? avp_run(&PlayerRun::OnRefresh, this) : 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
            m_runResult = result;
        }
        m_changed.notify_all();
    });
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate covers a notify sent before this wait began and spurious wakeups.
    m_changed.wait(lock, [this] { return m_started; });
    const bool ok = m_startOk;
    lock.unlock();
    // On failure the thread skips the run and ends, so Stop's join returns promptly.
    if (!ok)
        Stop();
    return ok;
}

// Called on the player thread; counts the refresh under the lock and wakes any waiter.
void PlayerRun::OnRefresh(void* self)
{
    auto* run = static_cast<PlayerRun*>(self);
    {
        std::lock_guard<std::mutex> lock(run->m_mutex);
        run->m_callbacks++;
    }
    run->m_changed.notify_all();
}

bool PlayerRun::WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // `done` runs unlocked because it usually calls Callbacks(), which takes the same
        // non-recursive mutex.
        lock.unlock();
        const bool ok = done();
        lock.lock();
        if (ok)
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        // The 20 ms cap rechecks conditions that change without a notify and lets the deadline end
        // the loop.
        m_changed.wait_for(lock, std::chrono::milliseconds(20));
    }
}

bool PlayerRun::WaitCallbacks(int n, int timeoutMs)
{
    // Relative to the count now: with 5 callbacks so far and n = 3, it waits for 8.
    const int target = Callbacks() + n;
    return WaitUntil([&] { return Callbacks() >= target; }, timeoutMs);
}

void PlayerRun::Stop()
{
    // Makes the destructor's call a no-op after an explicit Stop, and returns at once when Start
    // never ran.
    if (m_stopped || !m_thread.joinable())
        return;
    m_stopped = true;
    // The stop must come before the join or the loop never returns; deinit comes after, once the
    // thread no longer uses the player.
    avp_stop();
    m_thread.join();
    avp_deinit();
    m_surface = nullptr;
}

int PlayerRun::Callbacks() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_callbacks;
}

bool PlayerRun::Finished() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_finished;
}

int PlayerRun::RunResult() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_runResult;
}

std::vector<uint8_t> PlayerRun::CopySurface() const
{
    std::vector<uint8_t> copy;
    SDL_Surface* s = m_surface;
    if (!s)
        return copy;
    auto* pixels = static_cast<uint8_t*>(avp_lock());
    if (pixels) {
        // pitch × h bytes, so each row's padding is copied too.
        copy.assign(pixels, pixels + static_cast<size_t>(s->pitch) * s->h);
        avp_unlock();
    }
    return copy;
}

} // namespace mvx::player::test
