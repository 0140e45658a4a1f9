/*
 * Spawns a program with its stdout piped back and stderr sent to /dev/null, then times it from
 * just before the spawn. With untilProgress it returns the seconds until "|Time>>> " first appears
 * and then sends SIGTERM, or -1 if the marker never appears. Otherwise it returns the seconds
 * until a zero exit status, or -1.
 */
#include "bench/support/TimedRun.h"

#include <chrono>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace mvx::bench {

namespace {
using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }
} // namespace

double TimedRun(std::vector<std::string> args, bool untilProgress)
{
    int out[2];
    if (pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The child must not hold the read end.
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto t0 = Clock::now();
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // Closing the parent's write end lets read return 0 once the child exits.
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
        // Searching the accumulated text finds the marker even when it is split across two reads.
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

} // namespace mvx::bench
