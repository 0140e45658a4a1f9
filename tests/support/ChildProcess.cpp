/*
 * Runs and watches processes for tests on POSIX systems. ChildProcess forks and execs one program;
 * between the fork and the exec, the child applies the output file, the environment changes, the
 * user and the working directory. The parent keeps the pid, and Running, Stop and Wait set it to
 * -1 once the child is reaped, so the destructor kills only a child that has not been reaped. The
 * free functions read /proc to find a process's state or count the processes of a program, run
 * shell commands with their output discarded, and look for a viewable X window by title.
 */
#include "tests/support/ChildProcess.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mvx::test {

ChildProcess::~ChildProcess()
{
    // SIGKILL cannot be caught, so the blocking wait in Stop returns.
    if (m_pid > 0)
        Stop(SIGKILL);
}

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::string& cwd,
                         const std::string& outputFile)
{
    if (argv.empty())
        return false;
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // execv needs an array that ends with a null pointer; the pointers point into `argv`, which
    // still exists in the child at the exec.
    args.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0)
        return false;
    // In the child, the exit codes 125, 126 and 127 tell a failed user switch, a failed chdir and
    // a failed exec apart in the wait status.
    if (pid == 0) {
        if (!outputFile.empty()) {
            const int fd = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                dup2(fd, 1);
                dup2(fd, 2);
                close(fd);
            }
        }
        // The changes are applied in the order SetEnv was called, so a later change to the same
        // name wins.
        for (const auto& [name, value] : m_env) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        // The supplementary groups are dropped and the group is set before the user, because once
        // setuid has dropped root the child can no longer change its groups.
        if (m_user && (setgroups(0, nullptr) != 0 || setgid(m_user->second) != 0 || setuid(m_user->first) != 0))
            _exit(125);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0)
            _exit(126);
        execv(args[0], args.data());
        _exit(127);
    }
    m_pid = pid;
    return true;
}

void ChildProcess::SetEnv(const std::string& name, std::optional<std::string> value)
{
    m_env.emplace_back(name, std::move(value));
}

bool ChildProcess::Running()
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    // With WNOHANG, 0 means the child still runs; a reaped pid and an error both count as ended.
    if (waitpid(m_pid, &status, WNOHANG) == 0)
        return true;
    m_pid = -1;
    return false;
}

int ChildProcess::Stop(int sig)
{
    if (m_pid <= 0)
        return -1;
    kill(m_pid, sig);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    return status;
}

bool ChildProcess::Wait(int timeoutMs, int& status)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_pid > 0) {
        const pid_t r = waitpid(m_pid, &status, WNOHANG);
        if (r != 0) {
            m_pid = -1;
            // A positive r means the child was reaped and `status` is filled; an error forgets the
            // pid and returns false.
            return r > 0;
        }
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // With no child, whether never started or already reaped, Wait returns true at once and leaves
    // `status` as it was.
    return true;
}

namespace {

// The state letter of /proc/<pid>/stat ('T' when stopped by a signal), 0
// when the process is gone.
char ProcessState(pid_t pid)
{
    FILE* f = fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!f)
        return 0;
    char text[512] = {};
    const size_t n = fread(text, 1, sizeof text - 1, f);
    fclose(f);
    // "<pid> (<name>) <state> ...": the name may hold blanks and brackets.
    const std::string stat(text, n);
    const size_t close = stat.rfind(')');
    // The state letter follows the last ')' after one blank, so a name holding ')' cannot mislead
    // the search.
    return close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : 0;
}

} // namespace

bool WaitForStopped(pid_t pid, bool stopped, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const char state = ProcessState(pid);
        // A missing process ends the wait at once with false; otherwise the state is polled every
        // 2 ms until it matches or the time is up.
        if (state != 0 && (state == 'T') == stopped)
            return true;
        if (state == 0 || std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

int CountProcesses(const std::string& program)
{
    int count = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        std::string first, second;
        std::getline(in, first, '\0');
        std::getline(in, second, '\0');
        // The first two NUL-separated arguments are compared; a zombie's empty cmdline matches no
        // program.
        count += first == program || second == program;
    }
    return count;
}

int RunQuiet(const std::string& commandLine)
{
    const int rc = std::system((commandLine + " >/dev/null 2>&1").c_str());
    // The exit code when the shell exited normally; -1 when it was ended by a signal.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

bool WindowTitled(const std::string& title)
{
    FILE* tree = popen("xwininfo -root -tree 2>/dev/null", "r");
    if (!tree)
        return false;
    // Lines read: <id> "<title>": ("<instance>" "<class>")  <geometry>
    const std::string named = " \"" + title + "\": ";
    std::vector<std::string> ids;
    char line[1024];
    while (fgets(line, sizeof line, tree)) {
        const std::string text = line;
        const size_t at = text.find(named);
        if (at == std::string::npos)
            continue;
        const size_t start = text.find_first_not_of(' ');
        // The window id is the text from the first non-blank up to the quoted title.
        ids.push_back(text.substr(start, at - start));
    }
    pclose(tree);
    for (const std::string& id : ids)
        if (RunQuiet("xwininfo -id " + id + " | grep -q IsViewable") == 0)
            return true;
    return false;
}

bool ProcessGone(long pid)
{
    // A failed signal-0 check counts as gone; otherwise only the zombie state 'Z' counts.
    if (pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) != 0)
        return true;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

} // namespace mvx::test
