// Transport and program streams whose every third or eighth PES time is
// damaged, against their clean twins (the same pictures and sound with
// their times whole), side by side in alternating rounds: the engine's
// whole conversion of each. Prints the seconds and the size of each output
// and the ratio damaged/clean (goal: at most 3).
#include "bench/support/TimedRun.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using mvx::bench::TimedRun;

constexpr int kRounds = 2;
constexpr int kSeconds = 180;
constexpr const char* kSize = "320x240";
constexpr double kGoal = 3;

struct Shape {
    const char* kind;  // the generator's kind: "ts" or "mpg"
    int every;         // every how many PES times is damaged
};

const Shape kShapes[] = {{"ts", 3}, {"ts", 8}, {"mpg", 3}, {"mpg", 8}};

bool Generate(const std::string& out, const char* kind, int every)
{
    std::vector<std::string> args = {MVX_FIXTURE_TOOL, kind, out, "-t", std::to_string(kSeconds), "-s", kSize,
                                     "-marks"};
    if (every > 0) {
        args.push_back("-damage");
        args.push_back(std::to_string(every));
    }
    return TimedRun(args) >= 0;
}

double Convert(const std::string& input, const std::string& target)
{
    return TimedRun({MVX_KOVEX, "-@", "-y", "-t", "0.00", "-i", input, target});
}

double MegaBytes(const std::string& path)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? -1 : size / 1e6;
}

bool Compare(const Shape& shape, const std::string& dir)
{
    const std::string ext = std::string(".") + shape.kind;
    const std::string damaged = dir + "/damaged" + ext, clean = dir + "/clean" + ext;
    const std::string outDamaged = dir + "/damaged.mp4", outClean = dir + "/clean.mp4";
    if (!Generate(damaged, shape.kind, shape.every) || !Generate(clean, shape.kind, 0)) {
        std::fprintf(stderr, "could not generate the files\n");
        return false;
    }
    std::printf("\n%s, %d s at %s, every %d%s time damaged: %.1f MB\n", shape.kind, kSeconds, kSize, shape.every,
                shape.every == 3 ? "rd" : "th", MegaBytes(damaged));
    Convert(damaged, outDamaged);  // warm the cache
    Convert(clean, outClean);
    double d = 0, c = 0;
    for (int r = 0; r < kRounds; ++r) {
        const double a = Convert(damaged, outDamaged);
        const double b = Convert(clean, outClean);
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "a conversion failed\n");
            return false;
        }
        d += a;
        c += b;
    }
    std::printf("conversion: damaged %.3f s (%.1f MB out), clean %.3f s (%.1f MB out), ratio %.2f (goal <= %.0f)\n",
                d / kRounds, MegaBytes(outDamaged), c / kRounds, MegaBytes(outClean), d / c, kGoal);
    return true;
}

} // namespace

int main()
{
    const std::string dir = std::filesystem::temp_directory_path() / "mvx-bench-damaged";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    bool ok = true;
    for (const Shape& shape : kShapes)
        ok = Compare(shape, dir) && ok;
    std::filesystem::remove_all(dir);
    return ok ? 0 : 1;
}
