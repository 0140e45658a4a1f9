// Probes 200 small generated files with GetAVFileInfo and with a bare
// avformat_open_input + avformat_find_stream_info + close loop, alternating
// rounds so both see the same cache state, and prints the ratio of the two
// times (goal: at most 1.1) and the probe's files per second.
#include "frame/GetAVFileInfo.h"
#include "medialib/FormatRegistry.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern "C" {
#include <libavformat/avformat.h>
}

// Children started with posix_spawn inherit this process's environment.
extern char** environ;

namespace {

constexpr int kFiles = 200;
// Each method opens 200 × 5 = 1000 files in the timed rounds.
constexpr int kRounds = 5;

bool Generate(const std::string& kind, const std::string& out)
{
    std::vector<std::string> args = {MVX_FIXTURE_TOOL, kind, out, "-t", "1", "-s", "160x120"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    // True only when the spawn succeeded, this child was reaped, and it exited with status 0.
    return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 &&
           waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double ProbeAll(const std::vector<std::string>& files)
{
    // Wall-clock time; a failed probe is reported but still counted in the time.
    const auto t0 = std::chrono::steady_clock::now();
    for (const auto& f : files) {
        _QVOFileInfo info;
        if (!GetAVFileInfo(wxString::FromUTF8(f), info))
            std::fprintf(stderr, "probe failed: %s\n", f.c_str());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double BareAll(const std::vector<std::string>& files)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (const auto& f : files) {
        AVFormatContext* ic = nullptr;
        // On failure libavformat frees the context, so the file is skipped without closing it.
        if (avformat_open_input(&ic, f.c_str(), nullptr, nullptr) < 0) {
            std::fprintf(stderr, "open failed: %s\n", f.c_str());
            continue;
        }
        avformat_find_stream_info(ic, nullptr);
        avformat_close_input(&ic);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main()
{
    // Silences libav logging so that messages are not written during the timed loops.
    av_log_set_level(AV_LOG_QUIET);
    mvx::av_register_all();
    const std::string dir = std::filesystem::temp_directory_path() / "mvx-bench-probe";
    // Clears leftovers from an earlier run, since copy_file fails when the target already exists.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);

    // Five distinct clips (".dat" files are left out: libavformat alone cannot
    // find their format), each copied to fill 200 names.
    const char* kinds[] = {"avi", "mp4", "mpg", "wav", "aac"};
    std::vector<std::string> sources;
    for (const char* kind : kinds) {
        const std::string out = dir + "/src." + kind;
        if (!Generate(kind, out)) {
            std::fprintf(stderr, "could not generate %s\n", kind);
            return 1;
        }
        sources.push_back(out);
    }
    std::vector<std::string> files;
    for (int i = 0; i < kFiles; ++i) {
        // The five sources repeat in order; for example, i = 7 picks sources[2], "src.mpg", and
        // names the copy "f7.mpg".
        const std::string& src = sources[size_t(i) % sources.size()];
        const std::string name = dir + "/f" + std::to_string(i) + src.substr(src.rfind('.'));
        std::filesystem::copy_file(src, name);
        files.push_back(name);
    }

    // Untimed warm-up of both loops, so the first timed round does not pay for cold files.
    ProbeAll(files);  // warm the cache
    BareAll(files);
    double probe = 0, bare = 0;
    // Alternating the two loops within each round lets drifts in machine load affect both alike.
    for (int r = 0; r < kRounds; ++r) {
        probe += ProbeAll(files);
        bare += BareAll(files);
    }
    // With 1000 opens in 2.5 s, the rate prints as 400.0 files/s.
    std::printf("GetAVFileInfo: %.1f files/s; bare libavformat: %.1f files/s\n",
                kFiles * kRounds / probe, kFiles * kRounds / bare);
    std::printf("ratio probe/bare: %.3f (goal <= 1.1)\n", probe / bare);
    std::filesystem::remove_all(dir);
    return 0;
}
