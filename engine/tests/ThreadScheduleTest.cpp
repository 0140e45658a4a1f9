// The engine's threads decode, encode and write side by side; the target
// must not depend on how they happen to be scheduled. The same conversion
// run freely, confined to one core, and paused and continued again and
// again writes the same bytes.
#include "engine/tests/EngineFixtures.h"
#include "engine/tests/KovexProcess.h"

#include "tests/fixtures/FixtureGen.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sched.h>

using namespace mvx::test;

namespace {

enum class Mode { Free, OneCore, Paused };


// Starts kovex confined to the first core this thread may use; the child
// keeps the mask it starts with.
bool StartOnOneCore(KovexProcess& p, const std::vector<std::string>& args)
{
    cpu_set_t all;
    if (sched_getaffinity(0, sizeof all, &all) != 0)
        return false;
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    if (sched_setaffinity(0, sizeof one, &one) != 0)
        return false;
    const bool started = p.Start(args);
    sched_setaffinity(0, sizeof all, &all);
    return started;
}

std::string Convert(const std::string& input, const std::vector<std::string>& options, const std::string& target,
                    Mode mode)
{
    // Fixed codec threads and creation time: what may differ is only the
    // scheduling of the engine's own threads.
    std::vector<std::string> args = {"-@", "-y", "-threads", "2", "-timestamp", "2020-01-01T00:00:00"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"-t", "0.00", "-i", input, target});
    KovexProcess p;
    if (!(mode == Mode::OneCore ? StartOnOneCore(p, args) : p.Start(args)))
        return {};
    if (mode == Mode::Paused) {
        EXPECT_TRUE(p.WaitForOutLine("|Time>>> ", 20000));
        for (int i = 0; i < 4; ++i) {
            p.Signal(SIGSTOP);
            EXPECT_TRUE(WaitForStopped(p.Pid(), true, 10000));
            // Paused in the middle of a parallel run: the reader, two threads
            // per stream and the writer, besides the codecs' own.
            EXPECT_GE(ThreadCount(p.Pid()), 6);
            p.Signal(SIGCONT);
            EXPECT_TRUE(WaitForStopped(p.Pid(), false, 10000));
        }
    }
    const KovexResult r = p.Wait();
    EXPECT_EQ(r.exitCode, 0) << r.ErrText();
    return ReadFile(target);
}

TEST(ThreadSchedule, TheTargetIsTheSameHoweverTheThreadsRun)
{
    // Late sound and a hole in the pictures: the timelines fill and repeat.
    const std::string input = ScratchDir() + "/schedule.mp4";
    ASSERT_TRUE(MakeFixture("mp4", input, {"-t", "8", "-s", "320x240", "-adelay", "0.7", "-vhole", "3:1"}));
    const struct {
        const char* extension;
        std::vector<std::string> options;
    } targets[] = {
        {"mp4", {"-vcodec", "mpeg4", "-b", "768", "-acodec", "aac", "-ab", "128"}},
        {"avi", {"-vcodec", "mpeg4", "-b", "1024", "-acodec", "mp3", "-ab", "128"}},
    };
    for (const auto& t : targets) {
        SCOPED_TRACE(t.extension);
        const std::string dir = ScratchDir();
        const std::string free = Convert(input, t.options, dir + "/free." + t.extension, Mode::Free);
        ASSERT_GT(free.size(), 10000u);
        EXPECT_TRUE(Convert(input, t.options, dir + "/one-core." + t.extension, Mode::OneCore) == free);
        EXPECT_TRUE(Convert(input, t.options, dir + "/paused." + t.extension, Mode::Paused) == free);
    }
}

} // namespace
