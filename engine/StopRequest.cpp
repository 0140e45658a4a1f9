#include "engine/StopRequest.h"

#include <csignal>

namespace mvx::engine::StopRequest {

namespace {

volatile std::sig_atomic_t g_requested = 0;

void OnSignal(int)
{
    g_requested = 1;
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
    return g_requested != 0;
}

} // namespace mvx::engine::StopRequest
