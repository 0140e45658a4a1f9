/*
 * Forks a child that builds a second-pass Transcoder with a silent progress reporter and runs only
 * its Prepare, then turns the way the child ended into an Outcome: a signal gives Crashes, exit
 * status 0 gives Opens and any other exit gives Refuses. When fork or waitpid fails there is no
 * answer, so Opens lets the run try the set-up itself.
 */
#include "engine/SecondPassCheck.h"

#include "engine/EngineLog.h"
#include "engine/ProgressReporter.h"
#include "engine/Transcoder.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mvx::engine::SecondPassCheck {

namespace {
constexpr int kSetUpFailed = 3;
} // namespace

Outcome Probe(const Settings& settings, const OutputFormat& format, const std::string& passLogPath)
{
    // Flushed before fork so that output still buffered in this process is not written a second
    // time by the child.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0)
        return Outcome::Opens;  // no child to try it in: the run tries it itself
    if (child == 0) {
        // No core file, and no lines: the run itself reports what goes wrong.
        const struct rlimit noCore {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        ProgressReporter progress(false);
        Transcoder second(settings, format, progress);
        std::string error;
        // _exit skips atexit handlers and static destructors, so the child leaves the parent's
        // files and state alone.
        _exit(second.Prepare(2, passLogPath, settings.target, error) ? 0 : kSetUpFailed);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return Outcome::Opens;
    }
    if (WIFSIGNALED(status))
        return Outcome::Crashes;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Outcome::Opens : Outcome::Refuses;
}

std::string TooLowLine(int64_t bitRate)
{
    // A bitRate of 2500000 gives " (2500 kbit/s)"; 0 or less leaves the rate out of the line.
    const std::string rate =
        bitRate > 0 ? EngineLog::Format(" (%lld kbit/s)", static_cast<long long>(bitRate / 1000)) : "";
    return "The video bit rate" + rate + " is too low for a second pass at this picture size and frame rate; "
           "choose a higher bit rate or a single pass";
}

} // namespace mvx::engine::SecondPassCheck
