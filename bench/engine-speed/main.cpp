// Converts the same generated 720p 30-second clip with the engine and with a
// bare decode-encode loop (same codecs and settings), each in a child process
// of its own, alternating, and prints the ratios of wall time and peak memory
// (engine / bare loop; goals: at most 1.03 and 1.2). The wall-time ratio is
// the median of the pairs' ratios: each pair runs back to back, so a pair
// shares the machine's mood, and the median ignores the odd disturbed pair.
//
//   bench_engine_speed [pairs]   (default 7)
#include "BareTranscode.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Measure {
    double seconds = 0;
    long peakKb = 0;
    bool ok = true;
};

// Runs argv as a child; records wall time and the child's peak memory.
Measure RunChild(const std::vector<std::string>& args)
{
    Measure m;
    std::fflush(stdout);
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    m.peakKb = usage.ru_maxrss;
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return m;
}

std::string SelfPath()
{
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--bare")
        return bench::BareTranscode(argv[2], argv[3]);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

    char dirTemplate[] = "/tmp/mvx-bench-XXXXXX";
    const std::string dir = mkdtemp(dirTemplate);
    const std::string clip = dir + "/clip720.mp4";
    std::printf("making the 720p 30-second clip...\n");
    if (!RunChild({MVX_FIXTURE_TOOL, "mp4", clip, "-t", "30", "-s", "1280x720", "-r", "25"}).ok) {
        std::fprintf(stderr, "cannot make the clip\n");
        return 1;
    }
    std::vector<double> ratios;
    long barePeakKb = 0, enginePeakKb = 0;
    for (int i = 0; i < runs; ++i) {
        const Measure b = RunChild({SelfPath(), "--bare", clip, dir + "/bare.avi"});
        const Measure e = RunChild({MVX_KOVEX, "-@", "-y", "-vcodec", "mpeg4", "-b", "2000", "-g", "12",
                                    "-acodec", "mp2", "-ab", "128", "-t", "0.00", "-i", clip, dir + "/engine.avi"});
        if (!b.ok || !e.ok) {
            std::fprintf(stderr, "a run failed (bare %d, engine %d)\n", b.ok, e.ok);
            return 1;
        }
        std::printf("run %d: bare %.2f s %ld kB, engine %.2f s %ld kB\n", i + 1, b.seconds, b.peakKb, e.seconds,
                    e.peakKb);
        ratios.push_back(e.seconds / b.seconds);
        barePeakKb = std::max(barePeakKb, b.peakKb);
        enginePeakKb = std::max(enginePeakKb, e.peakKb);
    }
    std::sort(ratios.begin(), ratios.end());
    const size_t n = ratios.size();
    const double median = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
    std::printf("wall time ratio (engine / bare loop, median of %zu pairs): %.3f (goal <= 1.03)\n", n, median);
    std::printf("peak memory ratio (engine / bare loop): %.3f (goal <= 1.2)\n",
                static_cast<double>(enginePeakKb) / static_cast<double>(barePeakKb));
    std::remove(clip.c_str());
    std::remove((dir + "/bare.avi").c_str());
    std::remove((dir + "/engine.avi").c_str());
    rmdir(dir.c_str());
    return 0;
}
