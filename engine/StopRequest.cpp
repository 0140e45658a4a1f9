#include "engine/StopRequest.h"

#include <atomic>
#include <csignal>

namespace mvx::engine::StopRequest {

namespace {

// Set in the signal handler, read by the conversion's threads: a lock-free
// atomic serves both.
std::atomic<bool> g_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag must be safe in a signal handler");

void OnSignal(int)
{
    g_requested.store(true);
}

} // namespace

void Install()
{
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // Reads and writes under way go on; the second signal takes the default way.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool Requested()
{
    return g_requested.load();
}

} // namespace mvx::engine::StopRequest
