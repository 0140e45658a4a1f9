// Converts the same generated 720p 30-second clip (H.264 and AAC) with the
// engine as the MP4 profile asks and with a bare sequential decode-encode
// loop (same codecs and settings), each in a child process of its own, and
// times the MPEG-4 encoder alone on the clip's decoded pictures; the three
// alternate round after round. Prints, engine against the bare loop, the
// ratio of wall time (goal: at most 0.55) and of peak memory (at most 1.2),
// and the engine's frame rate against the encoder alone's (at least 0.6).
// The time ratios are medians of the rounds' ratios: each round runs back to
// back, so a round shares the machine's mood, and the median ignores the odd
// disturbed round.
//
//   bench_engine_speed [rounds]   (default 5)
#include "BareTranscode.h"
#include "EncoderAlone.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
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

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The encoder alone, in a child of its own like the others; its figures
// come back through a file.
bool RunEncoderAlone(const std::string& clip, const std::string& resultPath, bench::EncoderRate& rate)
{
    if (!RunChild({SelfPath(), "--encoder", clip, resultPath}).ok)
        return false;
    std::ifstream in(resultPath);
    return static_cast<bool>(in >> rate.frames >> rate.seconds) && rate.frames > 0 && rate.seconds > 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--bare")
        return bench::BareTranscode(argv[2], argv[3]);
    if (argc == 4 && std::string(argv[1]) == "--encoder") {
        bench::EncoderRate rate;
        if (!bench::EncoderAlone(argv[2], rate))
            return 1;
        std::ofstream(argv[3]) << rate.frames << " " << rate.seconds << "\n";
        return 0;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    char dirTemplate[] = "/tmp/mvx-bench-XXXXXX";
    const std::string dir = mkdtemp(dirTemplate);
    const std::string clip = dir + "/clip720.mp4";
    std::printf("making the 720p 30-second clip...\n");
    if (!RunChild({MVX_FIXTURE_TOOL, "mp4", clip, "-t", "30", "-s", "1280x720", "-r", "25"}).ok) {
        std::fprintf(stderr, "cannot make the clip\n");
        return 1;
    }
    std::printf("%u cores\n", std::thread::hardware_concurrency());
    std::vector<double> wallRatios, rateRatios;
    long barePeakKb = 0, enginePeakKb = 0;
    for (int i = 0; i < rounds; ++i) {
        const Measure b = RunChild({SelfPath(), "--bare", clip, dir + "/bare.mp4"});
        // The MP4 profile's switches, as the queue passes them.
        const Measure e = RunChild({MVX_KOVEX, "-@", "-y", "-vcodec", "mpeg4", "-b", "768", "-acodec", "aac", "-ab",
                                    "128", "-ar", "44100", "-ac", "2", "-t", "0.00", "-i", clip,
                                    dir + "/engine.mp4"});
        bench::EncoderRate alone;
        const bool encoderOk = RunEncoderAlone(clip, dir + "/encoder.txt", alone);
        if (!b.ok || !e.ok || !encoderOk) {
            std::fprintf(stderr, "a run failed (bare %d, engine %d, encoder %d)\n", b.ok, e.ok, encoderOk);
            return 1;
        }
        const double aloneFps = alone.frames / alone.seconds;
        const double engineFps = alone.frames / e.seconds;
        std::printf("round %d: bare %.2f s %ld kB, engine %.2f s %ld kB (%.0f fps), encoder alone %.0f fps\n", i + 1,
                    b.seconds, b.peakKb, e.seconds, e.peakKb, engineFps, aloneFps);
        wallRatios.push_back(e.seconds / b.seconds);
        rateRatios.push_back(engineFps / aloneFps);
        barePeakKb = std::max(barePeakKb, b.peakKb);
        enginePeakKb = std::max(enginePeakKb, e.peakKb);
    }
    std::printf("wall time ratio (engine / bare loop, median of %d rounds): %.3f (goal <= 0.55)\n", rounds,
                Median(wallRatios));
    std::printf("frame rate ratio (engine / encoder alone, median of %d rounds): %.3f (goal >= 0.6)\n", rounds,
                Median(rateRatios));
    std::printf("peak memory ratio (engine / bare loop): %.3f (goal <= 1.2)\n",
                static_cast<double>(enginePeakKb) / static_cast<double>(barePeakKb));
    for (const char* name : {"/clip720.mp4", "/bare.mp4", "/engine.mp4", "/encoder.txt"})
        std::remove((dir + name).c_str());
    rmdir(dir.c_str());
    return 0;
}
