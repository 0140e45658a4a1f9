// A child process for tests: started with argv in a chosen working
// directory, killed and reaped on destruction if still running.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace mvx::test {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts argv[0] (a path) with its arguments; stdout/stderr go to
    // `outputFile` when given. False when the process could not start.
    bool Start(const std::vector<std::string>& argv, const std::string& cwd,
               const std::string& outputFile = {});
    pid_t Pid() const { return m_pid; }

    // For the next Start: set (or, with no value, remove) an environment
    // variable of the child.
    void SetEnv(const std::string& name, std::optional<std::string> value);
    // For the next Start: run the child as this user and group (the test
    // must be root to switch).
    void RunAs(uid_t uid, gid_t gid) { m_user = std::make_pair(uid, gid); }

    bool Running();
    // Sends `sig` and waits for the end; returns the wait status.
    int Stop(int sig);
    // Waits up to `timeoutMs` for the end; true with the wait status in `status`.
    bool Wait(int timeoutMs, int& status);

private:
    pid_t m_pid = -1;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_env;
    std::optional<std::pair<uid_t, gid_t>> m_user;
};

// Waits up to `timeoutMs` until process `pid` is stopped by a signal
// (`stopped`) or runs again (not stopped); true when it got there. A stop
// or continue signal takes effect some time after it was sent.
bool WaitForStopped(pid_t pid, bool stopped, int timeoutMs);

// How many live processes run `program`: its path is their command line's
// first word, or the second after a script's interpreter. Ended processes
// not yet reaped do not count.
int CountProcesses(const std::string& program);

// Runs a shell command line and returns its exit code (stdout discarded).
int RunQuiet(const std::string& commandLine);

// Whether a window of this exact title is shown on the display (the test
// program's own or another process's). Hidden windows of the same name,
// such as the one the toolkit makes for a program at its start, do not
// count.
bool WindowTitled(const std::string& title);

// Whether process `pid` runs no more: it has ended (a zombie writes nothing
// any more) or is gone. Another process's child can be asked too.
bool ProcessGone(long pid);

} // namespace mvx::test
