// A stand-in for the preview window, run by the tests that stop and
// continue the whole player process: it plays a file as the window does
// (the player loop on a thread of its own) and reports the clocks.
//
//   mvx_player_probe <media file> <report file>
//
// Every 20 ms it writes one line to the report file (a pipe the test reads):
//   <monotonic µs> <position> <sound clock> <picture clock> <timing restarts>
// and "end" once the run is over. SIGTERM stops the run as the window's
// Stop does (avp_stop, then the wait for the player thread). Exits 0 after a
// normal run.
#include "player/PlayerInternal.h"
#include "player/VideoState.h"
#include "player/avp.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

extern "C" {
#include <libavutil/time.h>
}

namespace {

// Set by the signal handler, which may run on any of the process's threads.
std::atomic<bool> g_stopAsked{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void AskStop(int) { g_stopAsked = true; }

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    std::signal(SIGTERM, AskStop);
    FILE* report = std::fopen(argv[2], "w");
    if (!report)
        return 2;
    std::atomic<bool> opened{false};
    std::atomic<bool> finished{false};
    std::atomic<int> result{0};
    std::thread player([&] {
        if (!avp_init(160, 120) || !avp_open(argv[1])) {
            finished = true;
            return;
        }
        opened = true;
        result = avp_run(nullptr, nullptr);
        finished = true;
    });
    bool stopped = false;
    while (!finished.load()) {
        if (g_stopAsked.load() && !stopped) {
            stopped = true;
            avp_stop();
        }
        mvx::player::VideoState* s = mvx::player::CurrentStream();
        if (opened.load() && s && s->FileOpen()) {
            std::fprintf(report, "%lld %.6f %.6f %.6f %d\n", static_cast<long long>(av_gettime_relative()),
                         avp_get_cur_pos(), s->AudioClock(), s->VideoClock(), s->TimingRestarts());
            std::fflush(report);
            if (avp_get_length() > 0.0 && avp_get_cur_pos() >= avp_get_length())
                avp_stop();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    player.join();
    avp_deinit();
    std::fputs("end\n", report);
    std::fclose(report);
    return result.load() == 1 ? 0 : 1;
}
