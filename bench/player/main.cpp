// Plays the first 10 s of a generated 1280x720 H.264 + AAC clip into a
// 640x360 picture with the player, and beside it decodes the same 10 s with
// a bare loop that converts every picture and sound frame (libswscale,
// libswresample) and does nothing else. Prints, per pair and as the median,
// the CPU-time ratio player / bare loop at full speed (goal: at most 1.3),
// the sound's distance from the picture when the position reaches 10 s, in
// frames (goal: at most 1), and the player's CPU while paused (goal: below
// 1% of a core).
//
// It also runs the bare loop held to the clip's pace, as the player must go:
// a thread that wakes for each picture finds its caches cold, which costs
// CPU time that no player can avoid. The ratio against that loop shows what
// the player itself adds (goal: at most 1.2).
//
//   bench_player [pairs]   (default 3; each pair plays 10 s twice in real time)
#include "BareConvertLoop.h"

#include "player/PlayerInternal.h"
#include "player/VideoState.h"
#include "player/avp.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr double kSeconds = 10.0;
constexpr double kFrameSeconds = 0.04;  // the clip's 25 fps

double CpuSeconds()
{
    struct rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

bool MakeClip(const std::string& path)
{
    std::vector<std::string> args = {MVX_FIXTURE_TOOL, "mp4", path, "-t", "11", "-s", "1280x720", "-r", "25"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The player on a thread of its own, as the preview window runs it.
class Preview {
public:
    explicit Preview(const std::string& clip)
    {
        m_thread = std::thread([this, clip] {
            if (avp_init(640, 360) && avp_open(clip.c_str()))
                avp_run(&Preview::OnRefresh, this);
        });
    }
    ~Preview()
    {
        avp_stop();
        m_thread.join();
        avp_deinit();
    }
    // Waits (on the player's refreshes) until the position reaches `seconds`.
    void WaitForPosition(double seconds)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(60), [&] { return avp_get_cur_pos() >= seconds; });
    }

private:
    static void OnRefresh(void* self)
    {
        static_cast<Preview*>(self)->m_changed.notify_all();
    }
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    setenv("SDL_AUDIODRIVER", std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "dummy", 1);
    char dirTemplate[] = "/tmp/mvx-bench-player-XXXXXX";
    const std::string dir = mkdtemp(dirTemplate);
    const std::string clip = dir + "/clip720.mp4";
    std::printf("making the 720p clip...\n");
    if (!MakeClip(clip)) {
        std::fprintf(stderr, "cannot make the clip\n");
        return 1;
    }
    // The player writes its stream information on stderr; keep the table clean.
    std::fflush(stderr);
    const int savedErr = dup(2);
    freopen("/dev/null", "w", stderr);

    std::vector<double> ratios;
    std::vector<double> pacedRatios;
    std::vector<double> drifts;
    std::printf("%-5s %12s %12s %8s %12s %8s %14s\n", "pair", "player cpu s", "bare cpu s",
                "ratio", "paced cpu s", "ratio", "drift frames");
    for (int i = 0; i < pairs; ++i) {
        double drift = 0.0;
        const double c0 = CpuSeconds();
        {
            Preview preview(clip);
            preview.WaitForPosition(kSeconds);
            if (mvx::player::VideoState* s = mvx::player::CurrentStream())
                drift = (s->AudioClock() - s->VideoClock()) / kFrameSeconds;
        }
        const double c1 = CpuSeconds();
        if (!bench::BareConvertLoop(clip, kSeconds, 640, 360, bench::Pace::FullSpeed)) {
            std::printf("the bare loop cannot decode the clip\n");
            return 1;
        }
        const double c2 = CpuSeconds();
        bench::BareConvertLoop(clip, kSeconds, 640, 360, bench::Pace::ClipTime);
        const double c3 = CpuSeconds();
        const double ratio = (c1 - c0) / std::max(1e-6, c2 - c1);
        const double pacedRatio = (c1 - c0) / std::max(1e-6, c3 - c2);
        ratios.push_back(ratio);
        pacedRatios.push_back(pacedRatio);
        drifts.push_back(std::fabs(drift));
        std::printf("%-5d %12.3f %12.3f %8.3f %12.3f %8.3f %14.2f\n", i + 1, c1 - c0, c2 - c1,
                    ratio, c3 - c2, pacedRatio, drift);
        std::fflush(stdout);
    }

    double pausedPercent = 0.0;
    {
        Preview preview(clip);
        preview.WaitForPosition(1.0);
        avp_toggle_pause();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let it settle
        const double c0 = CpuSeconds();
        const auto w0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
        pausedPercent = 100.0 * (CpuSeconds() - c0) / wall;
    }
    fflush(stderr);
    dup2(savedErr, 2);

    std::printf("\nCPU time player / bare loop (median of %d): %.3f   (goal <= 1.3)\n", pairs, Median(ratios));
    std::printf("  ... / bare loop at the clip's pace:      %.3f   (goal <= 1.2)\n", Median(pacedRatios));
    std::printf("sound-to-picture drift at 10 s (median):   %.2f frames   (goal <= 1)\n", Median(drifts));
    std::printf("CPU while paused:                          %.2f%% of a core   (goal < 1%%)\n", pausedPercent);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
