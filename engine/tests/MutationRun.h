// Test helper for the mutation tests: runs the mutations on a few threads,
// judges one engine run on a damaged input, and runs the queue's probe
// program on it.
#pragma once

#include "engine/tests/KovexProcess.h"

#include <cstdint>
#include <functional>
#include <random>
#include <string>

namespace mvx::test {

// Guards against hangs only: a clean run takes a second or two, a sanitizer
// build's a few more, on a busy machine many more.
constexpr int kMutationGuardMs = 180000;
// A clean run's peak is below 100 MB (a sanitizer build's a few times that).
constexpr long kMutationMemoryLimitKb = 1024 * 1024;

// What went wrong with one engine run (`ended`: it ended within the
// guard) that was to write `target`, or nothing: a run ends with a readable
// target or a clear error line and no target, without a sanitizer report,
// a signal or memory beyond `memoryLimitKb`.
std::string JudgeRun(const KovexResult& r, bool ended, const std::string& target, long memoryLimitKb);

// What went wrong with the queue's probe program on `input` (its output
// goes to the file `output`), or nothing: it answers within `guardMs`
// without a sanitizer report.
std::string ProbeFailure(const std::string& input, const std::string& output, int guardMs);

// A number from 0 to `n` - 1 (0 when `n` is 0).
uint64_t Pick(std::mt19937& rng, uint64_t n);

struct MutationOutcome {
    std::string what;     // the damage done
    std::string failure;  // what went wrong, or nothing
};

// Runs mutations 0 to count - 1 on a few threads at once and expects every
// one to come out without a failure; a failure names the mutation and the
// seed, which make it again. MVX_MUTATION_SEED and MVX_MUTATIONS change the
// seed and the count from the given ones. Each thread works in a folder of
// its own below `dir`, which `makeFolder` makes before the thread's first
// run; `run` makes mutation `i` there with `rng` (seeded from the seed and
// `i`), runs it and judges it.
void RunMutations(const std::string& dir, int seed, int count,
                  const std::function<void(const std::string& folder)>& makeFolder,
                  const std::function<MutationOutcome(int i, std::mt19937& rng, const std::string& folder)>& run);

} // namespace mvx::test
