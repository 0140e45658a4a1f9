/*
 * Runs the kovex binary inside the bundle as a child process, with standard input opened on
 * /dev/null and its output and error streams sent into pipes. Start has to come first. Every wait
 * method then calls Pump, which reads whatever the pipes have ready, splits finished lines into
 * the result's out and err vectors, and marks a pipe as ended by setting its descriptor to -1.
 * Wait reads until both pipes have ended, keeps any unfinished last line, and then reaps the child
 * to get its exit code, signal and peak memory. The destructor kills and reaps a child that was
 * never waited for.
 */
#include "engine/tests/KovexProcess.h"

#include "tests/support/TestEnv.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Start copies this parent environment into the child before adding the caller's entries.
extern char** environ;

namespace mvx::test {

std::string KovexResult::ErrText() const
{
    std::string all;
    for (const auto& l : err)
        all += l + "\n";
    return all;
}

bool KovexResult::HasErr(const std::string& prefix, const std::string& containing) const
{
    for (const auto& l : err)
        if (l.rfind(prefix, 0) == 0 && l.find(containing) != std::string::npos)
            return true;
    return false;
}

std::string KovexProcess::Path() { return BundleDir() + "/Contents/MacOS/kovex"; }

KovexProcess::~KovexProcess()
{
    // m_pid stays above zero only between a successful Start and the reaping, so a child that has
    // already been reaped is never signalled.
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_out >= 0) close(m_out);
    if (m_err >= 0) close(m_err);
}

bool KovexProcess::Start(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child gets end of file at once on standard input instead of sharing the test's.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    // The child closes its copies of the read ends, so only the parent holds them.
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    std::vector<std::string> all = {Path()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e)
        envStrings.emplace_back(*e);
    envStrings.insert(envStrings.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (auto& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write ends; otherwise read would never return 0 after the child exits,
    // and Wait would never see the streams close.
    close(outPipe[1]);
    close(errPipe[1]);
    m_out = outPipe[0];
    m_err = errPipe[0];
    if (rc != 0)
        m_pid = 0;
    return rc == 0;
}

void KovexProcess::TakeLines(std::string& buffer, std::vector<std::string>& lines, bool all)
{
    size_t nl;
    // For example, "a\nb\nc" gives the lines "a" and "b" and leaves "c" in the buffer until a
    // newline arrives or all is true.
    while ((nl = buffer.find('\n')) != std::string::npos) {
        lines.push_back(buffer.substr(0, nl));
        buffer.erase(0, nl + 1);
    }
    if (all && !buffer.empty()) {
        lines.push_back(buffer);
        buffer.clear();
    }
}

void KovexProcess::Pump(int timeoutMs)
{
    pollfd fds[2] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}};
    const int n = poll(fds, 2, timeoutMs);
    // A timeout or a poll error reads nothing, and the caller's loop decides whether to try again.
    if (n <= 0)
        return;
    char buf[4096];
    for (int i = 0; i < 2; ++i) {
        // POLLHUP is included so that a pipe the child has closed is read once more; that read
        // returns 0 and closes the pipe.
        if (!(fds[i].revents & (POLLIN | POLLHUP)))
            continue;
        const ssize_t got = read(fds[i].fd, buf, sizeof buf);
        if (got <= 0) {
            close(fds[i].fd);
            (i == 0 ? m_out : m_err) = -1;
            continue;
        }
        (i == 0 ? m_outBuf : m_errBuf).append(buf, static_cast<size_t>(got));
    }
    TakeLines(m_outBuf, m_result.out, false);
    TakeLines(m_errBuf, m_result.err, false);
}

bool KovexProcess::WaitForOutLine(const std::string& prefix, int timeoutMs)
{
    return WaitForOutLine([&prefix](const std::string& line) { return line.rfind(prefix, 0) == 0; },
                          timeoutMs);
}

bool KovexProcess::WaitForOutLine(const std::function<bool(const std::string&)>& match, int timeoutMs)
{
    return WaitForLine(m_result.out, match, timeoutMs);
}

bool KovexProcess::WaitForErrLine(const std::string& prefix, int timeoutMs)
{
    return WaitForLine(
        m_result.err, [&prefix](const std::string& line) { return line.rfind(prefix, 0) == 0; }, timeoutMs);
}

bool KovexProcess::WaitForLine(const std::vector<std::string>& lines,
                               const std::function<bool(const std::string&)>& match, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // seen starts at 0, so lines collected before the call count too, and because it carries over
    // between pumps each line is tested only once.
    size_t seen = 0;
    const auto came = [&] {
        for (; seen < lines.size(); ++seen)
            if (match(lines[seen]))
                return true;
        return false;
    };
    // The loop also stops once both streams have closed, and the check after it looks at lines
    // that the last Pump added.
    while (std::chrono::steady_clock::now() < end && (m_out >= 0 || m_err >= 0)) {
        if (came())
            return true;
        Pump(50);
    }
    return came();
}

bool KovexProcess::WaitForTime(double seconds, int timeoutMs)
{
    static const std::string kTime = "|Time>>> ";
    return WaitForOutLine(
        [seconds](const std::string& line) {
            // strtod reads the number right after the prefix, so "|Time>>> 12.5" matches when
            // seconds is 10.
            return line.rfind(kTime, 0) == 0 && std::strtod(line.c_str() + kTime.size(), nullptr) >= seconds;
        },
        timeoutMs);
}

bool KovexProcess::WaitForEnd(int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while ((m_out >= 0 || m_err >= 0) && std::chrono::steady_clock::now() < end)
        Pump(100);
    return m_out < 0 && m_err < 0;
}

void KovexProcess::Signal(int sig)
{
    if (m_pid > 0)
        kill(m_pid, sig);
}

long KovexProcess::PeakKbNow() const
{
    // This reads VmHWM, in kB, from Linux's /proc. Where that file cannot be opened, getline fails
    // and 0 is returned.
    std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
    std::string line;
    while (m_pid > 0 && std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

KovexResult KovexProcess::Wait()
{
    // There is no timeout here: this blocks until the child closes both streams.
    while (m_out >= 0 || m_err >= 0)
        Pump(1000);
    TakeLines(m_outBuf, m_result.out, true);
    TakeLines(m_errBuf, m_result.err, true);
    int status = 0;
    rusage usage {};
    // wait4 both reaps the child and fills in its resource usage, and ru_maxrss becomes peakKb.
    if (m_pid > 0 && wait4(m_pid, &status, 0, &usage) == m_pid) {
        m_result.peakKb = usage.ru_maxrss;
        if (WIFEXITED(status)) {
            m_result.exitCode = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            m_result.exitCode = -1;
            m_result.signal = WTERMSIG(status);
        }
    }
    // Clearing the pid stops the destructor from killing a process that has already been reaped.
    m_pid = 0;
    return m_result;
}

KovexResult RunKovex(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    KovexProcess p;
    // A failed start returns a default result, which has an exitCode of -1 and no lines.
    if (!p.Start(args, env))
        return {};
    return p.Wait();
}

} // namespace mvx::test
