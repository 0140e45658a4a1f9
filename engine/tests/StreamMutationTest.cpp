// Damaged program and transport streams, plain and joined from recordings,
// as users get them: a few hundred seeded mutations (bits flipped, the file
// cut short, a stretch zeroed or repeated, PES times overwritten). Every
// engine run ends with a target or a clear error line, never with a crash,
// a sanitizer report, a hang or a hold on memory far beyond a clean run's;
// a stop asked for on the way ends it; the queue's probe program reads each
// one in time too.
//
// MVX_MUTATION_SEED and MVX_MUTATIONS change the seed (50) and the number of
// mutations (300); a failure names the mutation, which the same seed makes
// again.
#include "engine/tests/KovexProcess.h"
#include "engine/tests/MutationRun.h"
#include "tests/fixtures/FixtureGen.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using namespace mvx::test;

namespace {

namespace fs = std::filesystem;

constexpr int kFirstLineMs = 60000;
// Every this many runs, a stop is asked for once the run reports progress.
constexpr int kStopEvery = 4;

std::vector<uint8_t> Load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool Save(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out.good();
}

constexpr int kKinds = 5;

// Applies damage of kind `kind` (0 to kKinds - 1) to `b` and says what it did.
std::string Mutate(std::vector<uint8_t>& b, std::mt19937& rng, int kind)
{
    auto pick = [&rng](uint64_t n) { return Pick(rng, n); };
    switch (kind) {
    case 0: {
        const size_t count = 1 + pick(32);
        for (size_t i = 0; i < count; ++i)
            b[pick(b.size())] ^= uint8_t(1u << pick(8));
        return std::to_string(count) + " bits flipped";
    }
    case 1: {
        const size_t at = pick(b.size());
        b.resize(at);
        return "cut at byte " + std::to_string(at);
    }
    case 2: {
        const size_t at = pick(b.size()), length = std::min(b.size() - at, size_t(1 + pick(64 << 10)));
        std::fill(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + length), 0);
        return std::to_string(length) + " bytes zeroed at " + std::to_string(at);
    }
    case 3: {
        const size_t from = pick(b.size()), length = std::min(b.size() - from, size_t(1 + pick(256 << 10)));
        const size_t to = pick(b.size());
        const std::vector<uint8_t> chunk(b.begin() + std::ptrdiff_t(from), b.begin() + std::ptrdiff_t(from + length));
        b.insert(b.begin() + std::ptrdiff_t(to), chunk.begin(), chunk.end());
        return std::to_string(length) + " bytes from " + std::to_string(from) + " repeated at " + std::to_string(to);
    }
    default: {
        // The time fields of PES headers of pictures and sound.
        std::vector<size_t> headers;
        for (size_t i = 0; i + 19 <= b.size(); ++i)
            if (b[i] == 0 && b[i + 1] == 0 && b[i + 2] == 1 && (b[i + 3] == 0xE0 || b[i + 3] == 0xC0) &&
                (b[i + 7] & 0x80))
                headers.push_back(i);
        const size_t count = headers.empty() ? 0 : 1 + pick(std::min<size_t>(headers.size(), 40));
        for (size_t i = 0; i < count; ++i) {
            const size_t at = headers[pick(headers.size())] + 9;
            for (size_t k = 0; k < 5; ++k)
                b[at + k] = uint8_t(pick(256));
        }
        return std::to_string(count) + " PES times overwritten";
    }
    }
}

struct Seed {
    const char* name;
    std::vector<uint8_t> bytes;
};

TEST(StreamMutations, EveryRunEndsWithATargetOrAClearError)
{
    TempDir dir;
    std::vector<Seed> seeds;
    for (const char* kind : {"ts", "mpg"}) {
        const std::string plain = dir / (std::string("plain.") + kind);
        ASSERT_TRUE(MakeFixture(kind, plain, {"-t", "3", "-s", "160x120", "-marks"}));
        seeds.push_back({kind, Load(plain)});
        const std::string joined = dir / (std::string("joined.") + kind);
        ASSERT_TRUE(JoinFixtures(kind, joined, {{"-t", "2", "-s", "160x120", "-clock", "100"},
                                                {"-t", "1.5", "-s", "160x120"},
                                                {"-t", "2", "-s", "160x120", "-clock", "40"}}));
        seeds.push_back({kind, Load(joined)});
    }

    RunMutations(
        dir.Path(), 50, 300, [](const std::string& folder) { fs::create_directories(folder); },
        [&](int i, std::mt19937& rng, const std::string& folder) {
            const Seed& from = seeds[size_t(i) % seeds.size()];
            std::vector<uint8_t> bytes = from.bytes;
            MutationOutcome outcome;
            outcome.what = std::string(i % 2 ? "joined " : "plain ") + from.name + ": " +
                           Mutate(bytes, rng, (i / int(seeds.size())) % kKinds);
            const std::string input = folder + "/in." + from.name;
            const std::string target = folder + "/out.mp4";
            fs::remove(target);
            if (!Save(input, bytes)) {
                outcome.failure = "the mutant could not be written";
                return outcome;
            }
            KovexProcess p;
            if (!p.Start({"-@", "-y", "-t", "0.00", "-i", input, "-s", "176x144", "-r", "25", target})) {
                outcome.failure = "the engine did not start";
                return outcome;
            }
            if (i % kStopEvery == 0 && p.WaitForOutLine("|Time>>> ", kFirstLineMs))
                p.Signal(SIGTERM);
            const bool ended = p.WaitForEnd(kMutationGuardMs);
            if (!ended)
                p.Signal(SIGKILL);
            outcome.failure = JudgeRun(p.Wait(), ended, target, kMutationMemoryLimitKb);
            if (outcome.failure.empty())
                outcome.failure = ProbeFailure(input, folder + "/probe.txt", kMutationGuardMs);
            return outcome;
        });
}

} // namespace
