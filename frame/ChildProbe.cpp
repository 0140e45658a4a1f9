#include "frame/ChildProbe.h"

#include "app/wxQVOExecute.h"
#include "frame/ProbeRecordText.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <sstream>
#include <vector>
#include <string>

namespace mvx {

const char kProbeProgramName[] = "mediaprobe";

namespace {

using Clock = std::chrono::steady_clock;

// A record is a few hundred bytes; more than this is no record.
constexpr size_t kMostOutput = 1 << 20;

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }
    void Reset()
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

int MsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Until when the probe is waited for: its deadline, or sooner when the owner
// asks it to stop. A stop is seen within a short step of the waits.
class WaitLimit {
public:
    WaitLimit(Clock::time_point deadline, const std::atomic<bool>* stop) : m_deadline(deadline), m_stop(stop) {}
    bool Stopped() const { return m_stop && m_stop->load(); }
    bool Over() const { return Stopped() || MsLeft(m_deadline) == 0; }
    // How long the next wait may block.
    int StepMs() const
    {
        constexpr int kStopCheckMs = 50;
        const int left = MsLeft(m_deadline);
        return m_stop ? std::min(left, kStopCheckMs) : left;
    }

private:
    Clock::time_point m_deadline;
    const std::atomic<bool>* m_stop;
};

// The child's process, killed and collected when it goes; Wait collects it
// within the limit.
class Child {
public:
    explicit Child(pid_t pid) : m_pid(pid) {}
    ~Child()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The wait status, or -1 when the child had not ended by the limit.
    int Wait(const WaitLimit& limit)
    {
        // Its output has ended, so it is ending: wait on its process
        // descriptor, or where the kernel has none, look again every few
        // milliseconds.
        Fd exited(static_cast<int>(syscall(SYS_pidfd_open, m_pid, 0)));
        for (;;) {
            int status = 0;
            const pid_t got = waitpid(m_pid, &status, WNOHANG);
            if (got == m_pid) {
                m_pid = 0;
                return status;
            }
            if (got < 0 && errno != EINTR)
                return -1;
            if (limit.Over())
                return -1;
            const int left = limit.StepMs();
            pollfd p{exited.Get(), POLLIN, 0};
            if (exited.Get() >= 0)
                poll(&p, 1, left);
            else
                poll(nullptr, 0, std::min(left, 5));
        }
    }

private:
    pid_t m_pid;
};

// Reads both streams until they end or the limit is reached; false at the limit.
bool ReadAll(Fd& out, Fd& err, std::string& outText, std::string& errText, const WaitLimit& limit)
{
    while (out.Get() >= 0 || err.Get() >= 0) {
        if (limit.Over())
            return false;
        pollfd p[2] = {{out.Get(), POLLIN, 0}, {err.Get(), POLLIN, 0}};
        const int n = poll(p, 2, limit.StepMs());
        if (n == 0 || (n < 0 && errno == EINTR))
            continue;
        if (n < 0)
            return false;
        Fd* fds[2] = {&out, &err};
        std::string* texts[2] = {&outText, &errText};
        for (int i = 0; i < 2; ++i) {
            if (p[i].fd < 0 || p[i].revents == 0)
                continue;
            char buf[4096];
            const ssize_t got = read(p[i].fd, buf, sizeof buf);
            if (got > 0 && texts[i]->size() < kMostOutput)
                texts[i]->append(buf, static_cast<size_t>(got));
            else if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
                fds[i]->Reset();
        }
    }
    return true;
}

// The last lines of the program's error stream, which say why a file did
// not open (the back end's reason, then the input's).
wxString LastLines(const std::string& text)
{
    constexpr size_t kLines = 3;
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    std::string out;
    for (size_t i = lines.size() > kLines ? lines.size() - kLines : 0; i < lines.size(); ++i)
        out += (out.empty() ? "" : "\n") + lines[i];
    return wxString::FromUTF8(out.data(), out.size());
}

} // namespace

bool ProbeInChild(const wxString& program, const wxString& path, int timeLimitMs, _QVOFileInfo& info,
                  wxString& failure, const std::atomic<bool>* stop)
{
    const WaitLimit limit(Clock::now() + std::chrono::milliseconds(timeLimitMs), stop);
    int outFd = -1, errFd = -1;
    const long pid = QVOSpawn(std::vector<wxString>{program, path}, outFd, errFd);
    Fd out(outFd), err(errFd);
    if (pid <= 0) {
        failure = wxT("The probe program cannot be started: ") + program;
        return false;
    }
    Child child(static_cast<pid_t>(pid));
    std::string outText, errText;
    const bool answered = ReadAll(out, err, outText, errText, limit);
    const int status = answered ? child.Wait(limit) : -1;
    if (status == -1 && limit.Stopped()) {
        // The child is ended and collected as it goes.
        failure = wxT("Reading the file was stopped: ") + path;
        return false;
    }
    if (status == -1) {
        failure = wxString::Format(wxT("Reading the file took longer than %d seconds and was given up: %s"),
                                   timeLimitMs / 1000, path);
        return false;
    }
    if (WIFSIGNALED(status)) {
        failure = wxString::Format(wxT("Reading the file broke down (signal %d): %s"), WTERMSIG(status), path);
        return false;
    }
    bool opened = false;
    if (!ProbeRecordFromText(outText, opened, info)) {
        const wxString said = LastLines(errText);
        failure = said.empty() ? wxT("The probe program gave no answer for ") + path : said;
        return false;
    }
    if (!opened) {
        failure = LastLines(errText);
        return false;
    }
    return true;
}

} // namespace mvx
