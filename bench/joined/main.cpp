// Transport streams joined from recordings against one recording of the
// same length, side by side in alternating rounds: ten recordings of 30 s,
// and one 3 s clip put end to end 200 times over (many parts sharing their
// start clock, which the places sampled cannot count: the file is read
// through). For each: listing it (the probe), the engine's time to its
// first progress line, and a conversion from a start point in the last
// part. Prints the lengths listed and each ratio joined/plain (goal: at most
// 2 for the engine's figures; listing reads the joined file at most once).
#include "bench/support/TimedRun.h"
#include "frame/GetAVFileInfo.h"
#include "medialib/FormatRegistry.h"

#include <algorithm>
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

namespace {

using mvx::bench::TimedRun;

constexpr int kRounds = 3;

// One joined file against its plain twin.
struct Shape {
    const char* name;
    int parts;
    int partSeconds;
    const char* size;
    bool oneClip;  // one clip put end to end, else a clip made for each part
};

const Shape kShapes[] = {
    {"10 x 30 s", 10, 30, "640x360", false},
    {"200 x 3 s", 200, 3, "320x240", true},
};

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

bool Generate(const std::string& out, int seconds, const char* size)
{
    return TimedRun({MVX_FIXTURE_TOOL, "ts", out, "-t", std::to_string(seconds), "-s", size, "-marks"}, false) >= 0;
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

// `seconds`: the input's length; the start point lies `back` seconds before
// its end, in its last part.
Figures Measure(const std::string& input, const std::string& target, int seconds, int back)
{
    Figures f;
    f.list = Probe(input);
    f.firstProgress = TimedRun({MVX_KOVEX, "-@", "-y", "-t", "0.00", "-i", input, target}, true);
    const std::string late = std::to_string(seconds - back);
    f.lateStart = TimedRun({MVX_KOVEX, "-@", "-y", "-ss", late, "-t", "5", "-i", input, target}, false);
    return f;
}

bool MakeJoined(const Shape& shape, const std::string& dir, const std::string& joined)
{
    std::ofstream all(joined, std::ios::binary);
    const std::string part = dir + "/part.ts";
    for (int i = 0; i < shape.parts; ++i) {
        if ((i == 0 || !shape.oneClip) && !Generate(part, shape.partSeconds, shape.size))
            return false;
        all << std::ifstream(part, std::ios::binary).rdbuf();
    }
    return all.good();
}

bool Compare(const Shape& shape, const std::string& dir)
{
    const std::string joined = dir + "/joined.ts", plain = dir + "/plain.ts";
    const int seconds = shape.parts * shape.partSeconds;
    const int back = std::min(10, shape.partSeconds - 1);
    if (!MakeJoined(shape, dir, joined) || !Generate(plain, seconds, shape.size)) {
        std::fprintf(stderr, "could not generate the files\n");
        return false;
    }
    std::printf("\n%s at %s: joined %.1f MB; plain: %.1f MB\n", shape.name, shape.size,
                std::filesystem::file_size(joined) / 1e6, std::filesystem::file_size(plain) / 1e6);
    double listedJoined = 0, listedPlain = 0;
    Probe(joined, &listedJoined);
    Probe(plain, &listedPlain);
    std::printf("listed: joined %.2f s, plain %.2f s (true %d s)\n", listedJoined, listedPlain, seconds);
    Measure(joined, dir + "/out.mp4", seconds, back);  // warm the cache
    Measure(plain, dir + "/out.mp4", seconds, back);
    Figures j, p;
    for (int r = 0; r < kRounds; ++r) {
        const Figures a = Measure(joined, dir + "/out.mp4", seconds, back);
        const Figures b = Measure(plain, dir + "/out.mp4", seconds, back);
        j.list += a.list, j.firstProgress += a.firstProgress, j.lateStart += a.lateStart;
        p.list += b.list, p.firstProgress += b.firstProgress, p.lateStart += b.lateStart;
    }
    std::printf("listing:              joined %.3f s, plain %.3f s, ratio %.2f\n", j.list / kRounds, p.list / kRounds,
                j.list / p.list);
    std::printf("first progress line:  joined %.3f s, plain %.3f s, ratio %.2f (goal <= 2)\n",
                j.firstProgress / kRounds, p.firstProgress / kRounds, j.firstProgress / p.firstProgress);
    std::printf("start in the last part: joined %.3f s, plain %.3f s, ratio %.2f (goal <= 2)\n",
                j.lateStart / kRounds, p.lateStart / kRounds, j.lateStart / p.lateStart);
    std::filesystem::remove(joined);
    std::filesystem::remove(plain);
    return true;
}

} // namespace

int main()
{
    av_log_set_level(AV_LOG_QUIET);
    mvx::av_register_all();
    const std::string dir = std::filesystem::temp_directory_path() / "mvx-bench-joined";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    bool ok = true;
    for (const Shape& shape : kShapes)
        ok = Compare(shape, dir) && ok;
    std::filesystem::remove_all(dir);
    return ok ? 0 : 1;
}
