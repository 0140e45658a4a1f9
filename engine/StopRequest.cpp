#include "engine/StopRequest.h"

#include <atomic>
#include <csignal>
#include <initializer_list>
#include <pthread.h>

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

// Sets the handlers for both signals, with `flags` besides SA_RESETHAND
// (the second signal takes the default way). With `onlyOver`, a signal whose
// handler is no longer ours (the first stop has come) is left as it is.
void SetHandlers(int flags, bool onlyOver)
{
    // Neither signal comes between the look at a handler and its change.
    sigset_t stops, before;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stops, &before);
    for (const int sig : {SIGTERM, SIGINT}) {
        struct sigaction now {};
        sigaction(sig, nullptr, &now);
        if (onlyOver && now.sa_handler != OnSignal)
            continue;
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = flags | SA_RESETHAND;
        sigaction(sig, &action, nullptr);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

} // namespace

void Install()
{
    // Reads and writes under way go on.
    SetHandlers(SA_RESTART, false);
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
}

WaitsBreakOff::WaitsBreakOff()
{
    SetHandlers(0, true);
}

WaitsBreakOff::~WaitsBreakOff()
{
    SetHandlers(SA_RESTART, true);
}

bool Requested()
{
    return g_requested.load();
}

} // namespace mvx::engine::StopRequest
