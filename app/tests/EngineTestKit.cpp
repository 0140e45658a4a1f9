/*
 * Implements the engine test helpers. EngineStage copies the built test engine into a temporary
 * bundle path that contains blanks, writes two system-version plists, and points QVORedirect at
 * one of them to pick the end mode. It restores the previous path when destroyed. SleepUntil polls
 * a condition against a deadline, WaitForExit uses it to wait for a child without reaping it, and
 * ReadArgs splits the engine's NUL-separated argument dump.
 */
#include "app/tests/EngineTestKit.h"

#include <wx/filename.h>

#include <cerrno>

#include <chrono>
#include <filesystem>
#include <sys/wait.h>
#include <thread>

namespace mvx::test {

namespace fs = std::filesystem;

// The current version path is saved before UseMode changes it, so the destructor can restore it
// for later tests.
EngineStage::EngineStage() : m_savedVersionPath(QVORedirect::GetSystemVersionPath())
{
    // Both the folder and the bundle name hold a blank, so a command built from this path must
    // keep its parts together.
    const fs::path macos = fs::path(m_dir.Path()) / "engine folder" / "Mova drix.app" / "Contents" / "MacOS";
    fs::create_directories(macos);
    m_engine = (macos / "kovex").string();
    fs::copy_file(BuildDir() + "/testbin/mvx_test_engine", m_engine);
    WriteFile(m_dir / "SystemVersion-10.4.plist",
              "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>"
              "<key>ProductVersion</key><string>10.4.11</string></dict></plist>\n");
    WriteFile(m_dir / "SystemVersion-10.5.plist",
              "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>"
              "<key>ProductVersion</key><string>10.5.8</string></dict></plist>\n");
    // Library mode is the default until a test calls UseMode.
    UseMode(EndMode::Library);
}

EngineStage::~EngineStage()
{
    QVORedirect::SetSystemVersionPath(m_savedVersionPath);
}

wxString EngineStage::Command(const std::string& args) const
{
    return wxString::FromUTF8(m_engine + " " + args);
}

void EngineStage::UseMode(EndMode mode)
{
    QVORedirect::SetSystemVersionPath(wxString::FromUTF8(
        m_dir / (mode == EndMode::Library ? "SystemVersion-10.4.plist" : "SystemVersion-10.5.plist")));
}

bool WaitForExit(long pid, int timeoutMs)
{
    // WNOWAIT leaves the ended child unreaped, so its driver can still collect the status. ECHILD
    // means it was already collected and counts as ended.
    return SleepUntil([pid] {
        siginfo_t info{};
        // Ended and not collected yet, or collected already.
        const int rc = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT | WNOHANG);
        return (rc == 0 && info.si_pid == pid) || (rc == -1 && errno == ECHILD);
    }, timeoutMs);
}

bool SleepUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        // One last check after the deadline, so a condition that became true during the final
        // sleep still counts.
        if (std::chrono::steady_clock::now() > end)
            return done();
        // Polls every 2 ms without running the event loop.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::vector<std::string> ReadArgs(const std::string& path)
{
    std::vector<std::string> args;
    const std::string data = ReadFile(path);
    size_t from = 0;
    // Each argument ends at a NUL. For example, "a\0b c\0" gives {"a", "b c"}, and text after the
    // last NUL is dropped.
    for (size_t at; (at = data.find('\0', from)) != std::string::npos; from = at + 1)
        args.push_back(data.substr(from, at - from));
    return args;
}

} // namespace mvx::test
