// Test helper: runs the built kovex as a real child process with its
// standard output and error in pipes, as the application runs it.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace mvx::test {

struct KovexResult {
    int exitCode = -1;  // -1 when it died from a signal
    int signal = 0;
    long peakKb = 0;  // the process's peak resident memory
    std::vector<std::string> out;  // standard output lines
    std::vector<std::string> err;  // standard error lines
    std::string ErrText() const;
    bool HasErr(const std::string& prefix, const std::string& containing) const;
};

class KovexProcess {
public:
    KovexProcess() = default;
    ~KovexProcess();
    KovexProcess(const KovexProcess&) = delete;
    KovexProcess& operator=(const KovexProcess&) = delete;

    static std::string Path();

    // `env` entries "NAME=value" are added to the environment.
    bool Start(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
    // Reads lines until a standard-output line starts with `prefix`, or the
    // process ends, or `timeoutMs` passes; true when the line came.
    bool WaitForOutLine(const std::string& prefix, int timeoutMs);
    bool WaitForOutLine(const std::function<bool(const std::string&)>& match, int timeoutMs);
    // The same for a standard-error line (the engine's log: "Input: ...").
    bool WaitForErrLine(const std::string& prefix, int timeoutMs);
    // Waits as above for a progress line ("|Time>>> ") at or past `seconds`.
    bool WaitForTime(double seconds, int timeoutMs);
    // Reads output until the process has closed both streams (it has
    // ended) or `timeoutMs` passes; true when it ended in time.
    bool WaitForEnd(int timeoutMs);
    void Signal(int sig);
    // The running process's peak resident memory so far (0 once it has ended).
    long PeakKbNow() const;
    pid_t Pid() const { return m_pid; }
    KovexResult Wait();

private:
    void Pump(int timeoutMs);
    bool WaitForLine(const std::vector<std::string>& lines, const std::function<bool(const std::string&)>& match,
                     int timeoutMs);
    void TakeLines(std::string& buffer, std::vector<std::string>& lines, bool all);

    pid_t m_pid = 0;
    int m_out = -1;
    int m_err = -1;
    std::string m_outBuf, m_errBuf;
    KovexResult m_result;
};

// Runs kovex to the end.
KovexResult RunKovex(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

} // namespace mvx::test
