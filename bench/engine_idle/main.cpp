// Eight idle engines at once: how much of one core the application process
// spends on them. Measured side by side in one run: the driver (its reader
// threads sleep in poll until a pipe has data) and a reference reader that
// checks both pipes and sleeps 1 ms per pass. The goal is a share under 1%.
#include "app/QVORedir.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/process.h>
#include <wx/utils.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

constexpr int kEngines = 8;
constexpr auto kWindow = std::chrono::seconds(3);

double CpuSeconds()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_utime.tv_sec + use.ru_stime.tv_sec + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// The share of one core the process uses while `wait` sleeps for the window.
double MeasureShare()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let start-up settle
    const double cpu0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(kWindow);
    const double cpu = CpuSeconds() - cpu0;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return cpu / wall;
}

double DriverShare(const wxString& command)
{
    std::vector<std::unique_ptr<QVORedir>> drivers;
    for (int i = 0; i < kEngines; ++i) {
        drivers.push_back(std::make_unique<QVORedir>());
        drivers.back()->StartChildProcess(command, wxT("ppc"));
    }
    const double share = MeasureShare();
    drivers.clear();  // kills the engines
    return share;
}

// The reference: a thread per engine that asks whether a pipe has input and
// sleeps 1 ms per pass.
double PollingShare(const wxString& command)
{
    std::vector<wxProcess*> processes;
    std::vector<long> pids;
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    for (int i = 0; i < kEngines; ++i) {
        auto* process = new wxProcess(nullptr, -1);
        process->Redirect();
        const long pid = wxExecute(command, wxEXEC_ASYNC, process);
        processes.push_back(process);
        pids.push_back(pid);
        readers.emplace_back([process, &stop] {
            char buffer[256];
            while (!stop.load()) {
                if (process->IsInputAvailable())
                    process->GetInputStream()->Read(buffer, sizeof buffer);
                if (process->IsErrorAvailable())
                    process->GetErrorStream()->Read(buffer, sizeof buffer);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    const double share = MeasureShare();
    stop.store(true);
    for (auto& t : readers)
        t.join();
    for (long pid : pids)
        kill(static_cast<pid_t>(pid), SIGKILL);
    return share;  // the library deletes the process objects at their end
}

} // namespace

int main(int argc, char** argv)
{
    wxApp::SetInstance(new wxAppConsole);
    wxInitializer init(argc, argv);
    if (!init.IsOk()) {
        std::fprintf(stderr, "wxWidgets could not start\n");
        return 1;
    }
    // The driver takes the engine path up to "/kovex"; stage the stand-in
    // engine under that name in a folder whose path holds blanks.
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("mvx bench " + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path engine = dir / "kovex";
    fs::copy_file(MVX_TEST_ENGINE, engine, fs::copy_options::overwrite_existing);
    const wxString command = wxString::FromUTF8(engine.string()) + wxT(" -@ -y --idle");

    const double driver = DriverShare(command);
    const double polling = PollingShare(command);
    fs::remove_all(dir);

    std::printf("eight idle engines, %lld s each:\n", static_cast<long long>(kWindow.count()));
    std::printf("  driver (poll until data):   %.3f%% of one core\n", driver * 100);
    std::printf("  reference (1 ms sleep loop): %.3f%% of one core\n", polling * 100);
    std::printf("  ratio reference / driver:    %.1f\n", driver > 0 ? polling / driver : 0.0);
    std::printf("  goal under 1%%: %s\n", driver < 0.01 ? "met" : "NOT met");
    return 0;
}
