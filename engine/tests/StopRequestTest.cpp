// The terminate and interrupt signals ask the engine to stop: the target is
// finished with what was converted until then and plays; a stop before the
// target was begun leaves none.
#include "engine/tests/EngineFixtures.h"
#include "engine/tests/KovexProcess.h"
#include "engine/tests/MediaProbe.h"

#include "tests/fixtures/FixtureGen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <pthread.h>
#include <string>
#include <sys/stat.h>

using namespace mvx::test;

namespace {

std::string StopInput()
{
    static const std::string path = [] {
        const std::string p = ScratchDir() + "/stop-long.avi";
        return MakeFixture("avi", p, {"-t", "30", "-s", "640x360"}) ? p : std::string();
    }();
    return path;
}

TEST(StopRequest, FinishesAPlayableTargetOnEitherSignal)
{
    // The MP4 family needs its index written at the end: the hardest case.
    const struct {
        int signal;
        const char* target;
    } cases[] = {{SIGTERM, "/stopped-term.mp4"}, {SIGINT, "/stopped-int.mp4"}, {SIGTERM, "/stopped.avi"}};
    for (const auto& c : cases) {
        const std::string target = ScratchDir() + c.target;
        KovexProcess p;
        // Read at the input's own pace: a fast machine would otherwise finish
        // the whole clip before the signal arrives.
        ASSERT_TRUE(p.Start({"-@", "-y", "-t", "0.00", "-re", "-i", StopInput(), target}));
        // Some seconds in, so every stream has pictures or sound to keep.
        ASSERT_TRUE(p.WaitForTime(2.0, 60000));
        p.Signal(c.signal);
        const KovexResult r = p.Wait();
        EXPECT_EQ(r.signal, 0) << c.target << " ended by the signal instead of finishing";
        EXPECT_TRUE(r.HasErr("|Warning>>> ", "Stopped on request")) << r.ErrText();
        const ProbedMedia m = ProbeMedia(target);
        ASSERT_TRUE(m.opened) << c.target;
        ASSERT_NE(m.Find("video"), nullptr) << c.target;
        EXPECT_GT(m.Find("video")->seconds, 0.0) << c.target;
        EXPECT_LT(m.Find("video")->seconds, 30.0) << c.target << " was not cut short";
    }
}

// Waits until process `pid` runs the engine's own program, which it becomes
// when what the application starts has set it up: its libraries are still
// being loaded then. Polls without pause, so as to come while they are.
bool EngineProgramInPlace(pid_t pid)
{
    const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
        std::error_code ec;
        const std::filesystem::path running = std::filesystem::read_symlink(exe, ec);
        if (!ec && running.filename() == "kovex-engine")
            return true;
    }
    return false;
}

TEST(StopRequest, AStopAtTheStartOfARunEndsAsAStop)
{
    // A stop right after the engine named its input ended "Nothing was
    // converted" with the exit status of a failure; one that came before
    // the engine could hear it, held back by whoever started it, was never
    // heard and the whole input was converted.
    // A stop while the engine's libraries were still loading, before its
    // first line ran, ended it by the signal's default.
    enum class When { BeforeItCanHear, WhileItsLibrariesLoad, AfterTheInputLine };
    const struct {
        const char* name;
        When when;
    } cases[] = {
        {"held from the process's start", When::BeforeItCanHear},
        {"as soon as the engine's program is in place", When::WhileItsLibrariesLoad},
        {"right after the input line", When::AfterTheInputLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = ScratchDir() + "/stopped-at-start.mp4";
        std::filesystem::remove(target);
        KovexProcess p;
        const std::vector<std::string> args = {"-@", "-y", "-t", "0.00", "-i", StopInput(), target};
        if (c.when == When::BeforeItCanHear) {
            // The engine starts with the signal blocked, as this thread has
            // it; the signal waits for the engine to let it through.
            sigset_t term, before;
            sigemptyset(&term);
            sigaddset(&term, SIGTERM);
            pthread_sigmask(SIG_BLOCK, &term, &before);
            const bool started = p.Start(args);
            pthread_sigmask(SIG_SETMASK, &before, nullptr);
            ASSERT_TRUE(started);
        } else if (c.when == When::WhileItsLibrariesLoad) {
            ASSERT_TRUE(p.Start(args));
            ASSERT_TRUE(EngineProgramInPlace(p.Pid())) << "the engine's program never took over the process";
        } else {
            ASSERT_TRUE(p.Start(args));
            ASSERT_TRUE(p.WaitForErrLine("Input: ", 60000));
        }
        p.Signal(SIGTERM);
        const KovexResult r = p.Wait();
        EXPECT_EQ(r.signal, 0) << "ended by the signal instead of stopping";
        EXPECT_TRUE(r.HasErr("", "Stopped on request")) << r.ErrText();
        EXPECT_FALSE(r.HasErr("", "Nothing was converted")) << r.ErrText();
        // Either what was converted until then is kept and plays, or the
        // stop came before anything was, and nothing is left.
        if (r.exitCode == 0) {
            const ProbedMedia m = ProbeMedia(target);
            ASSERT_TRUE(m.opened);
            ASSERT_NE(m.Find("video"), nullptr);
            EXPECT_LT(m.Find("video")->seconds, 30.0) << "was not cut short";
        } else {
            EXPECT_EQ(r.exitCode, 1) << r.ErrText();
            EXPECT_FALSE(std::filesystem::exists(target));
        }
    }
}

TEST(StopRequest, AStopWhilePausedIsHeardOnContinue)
{
    const std::string target = ScratchDir() + "/paused-stop.mp4";
    KovexProcess p;
    ASSERT_TRUE(p.Start({"-@", "-y", "-t", "0.00", "-i", StopInput(), target}));
    ASSERT_TRUE(p.WaitForOutLine("|Time>>> ", 20000));
    p.Signal(SIGSTOP);
    p.Signal(SIGTERM);
    p.Signal(SIGCONT);
    const KovexResult r = p.Wait();
    EXPECT_EQ(r.exitCode, 0) << r.ErrText();
    EXPECT_TRUE(ProbeMedia(target).opened);
}

} // namespace
