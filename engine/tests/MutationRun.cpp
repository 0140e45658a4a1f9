/*
 * Judges mutation runs for the mutation tests, and drives them. JudgeRun classifies one engine
 * run, and ProbeFailure runs the bundled probe program on an input and classifies what it did.
 * Both return text, where an empty string means the run passed, so a caller's run callback can put
 * either straight into a MutationOutcome. RunMutations spreads mutation indices over worker
 * threads and gathers the failures under a mutex. It reports all of them in one gtest expectation.
 */
#include "engine/tests/MutationRun.h"

#include "engine/tests/MediaProbe.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/wait.h>

namespace mvx::test {

// The checks run in a fixed order so that a hang, then a sanitizer line, a signal and too much
// memory are reported before the exit outcome is looked at.
std::string JudgeRun(const KovexResult& r, bool ended, const std::string& target, long memoryLimitKb)
{
    if (!ended)
        return "the engine did not end within the guard";
    for (const std::string& line : r.err)
        if (line.find("runtime error:") != std::string::npos || line.find("Sanitizer") != std::string::npos)
            return "sanitizer report: " + line;
    if (r.signal)
        return "the engine died from signal " + std::to_string(r.signal);
    if (r.peakKb > memoryLimitKb)
        return "the engine's memory peaked at " + std::to_string(r.peakKb / 1024) + " MB";
    if (r.exitCode == 0) {
        const ProbedMedia m = ProbeMedia(target);
        if (!m.opened || m.streams.empty())
            return "exit 0 without a readable target";
        return {};
    }
    // A nonzero exit passes only with the error line HasErr looks for, "kovex failed." as the last
    // error line, and no target left on disk.
    if (!r.HasErr("|Error>>> ", "") || r.err.empty() || r.err.back() != "kovex failed.")
        return "exit " + std::to_string(r.exitCode) + " without an error line:\n" + r.ErrText();
    if (std::filesystem::exists(target))
        return "a failed run left its target behind";
    return {};
}

std::string ProbeFailure(const std::string& input, const std::string& output, int guardMs)
{
    ChildProcess probe;
    if (!probe.Start({BundleDir() + "/Contents/MacOS/mediaprobe", input}, BundleDir(), output))
        return "the probe did not start";
    int status = 0;
    // When the guard runs out, the probe is killed so that it does not outlive the test.
    if (!probe.Wait(guardMs, status)) {
        probe.Stop(SIGKILL);
        return "the probe did not end within the guard";
    }
    const std::string said = ReadFile(output);
    // The sanitizer check comes before the status check, so a report is returned in full even when
    // the probe also exits nonzero.
    if (said.find("runtime error:") != std::string::npos || said.find("Sanitizer") != std::string::npos)
        return "sanitizer report from the probe:\n" + said;
    // WIFEXITED is false when a signal ended the probe, and the raw status is then reported.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the probe ended with status " + std::to_string(status);
    return {};
}

// With n of 0 nothing is drawn, so rng does not advance.
uint64_t Pick(std::mt19937& rng, uint64_t n) { return n ? std::uniform_int_distribution<uint64_t>(0, n - 1)(rng) : 0; }

namespace {

int EnvInt(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    // An unset or empty variable gives the fallback, and atoi gives 0 for text that is not a
    // number.
    return v && *v ? std::atoi(v) : fallback;
}

} // namespace

void RunMutations(const std::string& dir, int seed, int count,
                  const std::function<void(const std::string& folder)>& makeFolder,
                  const std::function<MutationOutcome(int i, std::mt19937& rng, const std::string& folder)>& run)
{
    seed = EnvInt("MVX_MUTATION_SEED", seed);
    count = EnvInt("MVX_MUTATIONS", count);
    // Half the hardware threads, at least 1 and at most 4: a reported count of 0 or 1 gives 1, and
    // 16 gives 4.
    const int workers = int(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u));
    std::mutex lock;
    std::vector<std::string> failures;
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            const std::string folder = dir + "/worker" + std::to_string(w);
            makeFolder(folder);
            // Worker w takes every workers-th mutation starting at w; with 3 workers and a count
            // of 7, worker 0 runs 0, 3 and 6.
            for (int i = w; i < count; i += workers) {
                // Each generator depends only on the seed and i, not on the worker or the timing,
                // so one failure can be made again; seed 2 and i 5 give 2000011.
                std::mt19937 rng(uint32_t(seed) * 1000003u + uint32_t(i));
                const MutationOutcome outcome = run(i, rng, folder);
                if (!outcome.failure.empty()) {
                    std::lock_guard<std::mutex> guard(lock);
                    failures.push_back("mutation " + std::to_string(i) + " (" + outcome.what +
                                       "): " + outcome.failure);
                }
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    // Sorting makes the report independent of thread timing, though the order is by text, so
    // "mutation 10" comes before "mutation 2"; only the first 20 are listed.
    std::sort(failures.begin(), failures.end());
    std::string report;
    for (size_t i = 0; i < failures.size() && i < 20; ++i)
        report += failures[i] + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << count << " runs (seed " << seed
                                  << ") went wrong:\n"
                                  << report;
}

} // namespace mvx::test
