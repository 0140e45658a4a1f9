// A child process for tests: started with argv in a chosen working
// directory, killed and reaped on destruction if still running.
#pragma once

#include <string>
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
    bool Running();
    // Sends `sig` and waits for the end; returns the wait status.
    int Stop(int sig);
    // Waits up to `timeoutMs` for the end; true with the wait status in `status`.
    bool Wait(int timeoutMs, int& status);

private:
    pid_t m_pid = -1;
};

// Runs a shell command line and returns its exit code (stdout discarded).
int RunQuiet(const std::string& commandLine);

} // namespace mvx::test
