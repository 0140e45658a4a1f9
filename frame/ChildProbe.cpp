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

// The child's process, killed and collected when it goes; Wait collects it
// by its deadline.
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

    // The wait status, or -1 when the child had not ended by the deadline.
    int Wait(Clock::time_point deadline)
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
            const int left = MsLeft(deadline);
            if (left == 0)
                return -1;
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

// Reads both streams until they end or the deadline passes; false at the deadline.
bool ReadAll(Fd& out, Fd& err, std::string& outText, std::string& errText, Clock::time_point deadline)
{
    while (out.Get() >= 0 || err.Get() >= 0) {
        pollfd p[2] = {{out.Get(), POLLIN, 0}, {err.Get(), POLLIN, 0}};
        const int n = poll(p, 2, MsLeft(deadline));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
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
                  wxString& failure)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeLimitMs);
    int outFd = -1, errFd = -1;
    const long pid = QVOSpawn(std::vector<wxString>{program, path}, outFd, errFd);
    Fd out(outFd), err(errFd);
    if (pid <= 0) {
        failure = wxT("The probe program cannot be started: ") + program;
        return false;
    }
    Child child(static_cast<pid_t>(pid));
    std::string outText, errText;
    const bool answered = ReadAll(out, err, outText, errText, deadline);
    const int status = answered ? child.Wait(deadline) : -1;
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
