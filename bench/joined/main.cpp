// A transport stream joined from ten recordings against one recording of the
// same length and size, side by side in alternating rounds: listing it (the
// probe), the engine's time to its first progress line, and a conversion
// from a start point in the last part. Prints each ratio joined/plain
// (goal: at most 2 for the engine's figures; listing reads the joined file
// at most once).
#include "frame/GetAVFileInfo.h"
#include "medialib/FormatRegistry.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kParts = 10;
constexpr int kPartSeconds = 30;
constexpr int kRounds = 3;
const char* const kSize = "640x360";

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Runs `args`; with `untilProgress`, stops it at its first progress line.
// The seconds it took, negative when it could not run.
double Run(std::vector<std::string> args, bool untilProgress)
{
    int out[2];
    if (pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto t0 = Clock::now();
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (!started) {
        close(out[0]);
        return -1;
    }
    std::string seen;
    char buf[4096];
    double took = -1;
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) {
        seen.append(buf, static_cast<size_t>(n));
        if (untilProgress && seen.find("|Time>>> ") != std::string::npos) {
            took = Since(t0);
            kill(pid, SIGTERM);
            break;
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return untilProgress ? took : (WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Since(t0) : -1);
}

bool Generate(const std::string& out, int seconds)
{
    return Run({MVX_FIXTURE_TOOL, "ts", out, "-t", std::to_string(seconds), "-s", kSize}, false) >= 0;
}

double Probe(const std::string& path, double* listed = nullptr)
{
    const auto t0 = Clock::now();
    _QVOFileInfo info;
    if (!mvx::ProbeInProcess(path, info))
        std::fprintf(stderr, "probe failed: %s\n", path.c_str());
    const double took = Since(t0);
    if (listed)
        *listed = info.hours * 3600.0 + info.minutes * 60.0 + info.seconds + info.microseconds / 1e6;
    return took;
}

struct Figures {
    double list = 0, firstProgress = 0, lateStart = 0;
};

Figures Measure(const std::string& input, const std::string& target)
{
    Figures f;
    f.list = Probe(input);
    f.firstProgress = Run({MVX_KOVEX, "-@", "-y", "-t", "0.00", "-i", input, target}, true);
    const std::string late = std::to_string(kParts * kPartSeconds - 10);
    f.lateStart = Run({MVX_KOVEX, "-@", "-y", "-ss", late, "-t", "5", "-i", input, target}, false);
    return f;
}

} // namespace

int main()
{
    av_log_set_level(AV_LOG_QUIET);
    mvx::av_register_all();
    const std::string dir = std::filesystem::temp_directory_path() / "mvx-bench-joined";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string joined = dir + "/joined.ts", plain = dir + "/plain.ts";
    {
        std::ofstream all(joined, std::ios::binary);
        for (int i = 0; i < kParts; ++i) {
            const std::string part = dir + "/part.ts";
            if (!Generate(part, kPartSeconds)) {
                std::fprintf(stderr, "could not generate a part\n");
                return 1;
            }
            all << std::ifstream(part, std::ios::binary).rdbuf();
        }
    }
    if (!Generate(plain, kParts * kPartSeconds)) {
        std::fprintf(stderr, "could not generate the plain file\n");
        return 1;
    }
    std::printf("joined: %d x %d s, %.1f MB; plain: %.1f MB\n", kParts, kPartSeconds,
                std::filesystem::file_size(joined) / 1e6, std::filesystem::file_size(plain) / 1e6);
    double listedJoined = 0, listedPlain = 0;
    Probe(joined, &listedJoined);
    Probe(plain, &listedPlain);
    std::printf("listed: joined %.2f s, plain %.2f s\n", listedJoined, listedPlain);
    Measure(joined, dir + "/out.mp4");  // warm the cache
    Measure(plain, dir + "/out.mp4");
    Figures j, p;
    for (int r = 0; r < kRounds; ++r) {
        const Figures a = Measure(joined, dir + "/out.mp4");
        const Figures b = Measure(plain, dir + "/out.mp4");
        j.list += a.list, j.firstProgress += a.firstProgress, j.lateStart += a.lateStart;
        p.list += b.list, p.firstProgress += b.firstProgress, p.lateStart += b.lateStart;
    }
    std::printf("listing:              joined %.3f s, plain %.3f s, ratio %.2f\n", j.list / kRounds, p.list / kRounds,
                j.list / p.list);
    std::printf("first progress line:  joined %.3f s, plain %.3f s, ratio %.2f (goal <= 2)\n",
                j.firstProgress / kRounds, p.firstProgress / kRounds, j.firstProgress / p.firstProgress);
    std::printf("start in the last part: joined %.3f s, plain %.3f s, ratio %.2f (goal <= 2)\n",
                j.lateStart / kRounds, p.lateStart / kRounds, j.lateStart / p.lateStart);
    std::filesystem::remove_all(dir);
    return 0;
}
