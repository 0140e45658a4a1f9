// Test helper: runs the player as the preview window does, on a player
// thread of its own, and lets a test wait for what the player reports.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct AVInputFormat;
struct SDL_Surface;

namespace mvx::player::test {

class PlayerRun {
public:
    PlayerRun(int width, int height) : m_width(width), m_height(height) {}
    ~PlayerRun() { Stop(); }
    PlayerRun(const PlayerRun&) = delete;
    PlayerRun& operator=(const PlayerRun&) = delete;

    // Starts the player thread: avp_init, avp_open (or the forced-format
    // open), avp_run. False when init or open failed (the thread is then
    // ended and the player shut down).
    bool Start(const std::string& path, const AVInputFormat* forced = nullptr);
    // Waits until `done` holds (checked after every callback and at least
    // every 20 ms) or `timeoutMs` passes; returns the last value of `done`.
    bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 20000);
    // Waits for `n` more callbacks.
    bool WaitCallbacks(int n, int timeoutMs = 20000);
    // avp_stop, join, avp_deinit (what the window does). Idempotent.
    void Stop();

    int Callbacks() const;
    bool Finished() const;    // avp_run has returned
    int RunResult() const;    // what avp_run returned
    SDL_Surface* Surface() const { return m_surface; }
    // A copy of the surface's pixels under its lock (pitch * height bytes).
    std::vector<uint8_t> CopySurface() const;

private:
    static void OnRefresh(void* self);

    int m_width;
    int m_height;
    SDL_Surface* m_surface = nullptr;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_callbacks = 0;
    bool m_started = false;
    bool m_startOk = false;
    bool m_finished = false;
    int m_runResult = -1;
    bool m_stopped = false;
};

} // namespace mvx::player::test
