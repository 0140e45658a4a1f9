/*
 * Shared test helpers: folder lookups that take an environment variable over a build-time default,
 * a temporary folder tied to an object's lifetime, a staged copy of the bundle with the shipped
 * settings, and loops that drive the wxWidgets event loop between test steps. PumpEventsUntil and
 * PumpEvents both go through PumpFor, which checks a predicate, dispatches what is waiting and
 * sleeps 5 ms between checks. CloseAllWindows destroys windows and then pumps until the top-level
 * list is empty. Without an application object, DispatchPending returns at once.
 */
#include "tests/support/TestEnv.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace mvx::test {

namespace {
std::string EnvOr(const char* name, const char* fallback)
{
    const char* v = std::getenv(name);
    // A variable set to an empty string counts as unset, so MVX_BUNDLE_DIR="" still gives the
    // build-time default.
    return (v && *v) ? v : fallback;
}
} // namespace

std::string BundleDir() { return EnvOr("MVX_BUNDLE_DIR", MVX_DEFAULT_BUNDLE_DIR); }
std::string BuildDir() { return EnvOr("MVX_BUILD_DIR", MVX_DEFAULT_BUILD_DIR); }
std::string SourceDir() { return EnvOr("MVX_SOURCE_DIR", MVX_DEFAULT_SOURCE_DIR); }

TempDir::TempDir()
{
    std::string templ = (fs::temp_directory_path() / "mvx-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in the string's own buffer and creates the folder.
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("mkdtemp failed");
    // The path is kept only after mkdtemp succeeds; on a throw no object exists, so the destructor
    // never runs.
    m_path = templ;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Owner permissions are added back first, so a test that made the folder read-only still has
    // it removed; errors go into `ec`, so the destructor never throws.
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_path, ec);
}

std::string StageBundle(const std::string& parent)
{
    const fs::path dest = fs::path(parent) / "Movadrix.app";
    // overwrite_existing lets a second staging into the same parent refresh the copy.
    fs::copy(BundleDir(), dest, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // The build's bundle keeps whatever the developer's own runs wrote into
    // its settings; a test starts from the shipped ones.
    const fs::path shipped = fs::path(SourceDir()) / "resources";
    const fs::path resources = dest / "Contents" / "Resources";
    for (const char* name : {"config.ini", "preferences.ini"}) {
        std::error_code ec;
        // With no shipped file of that name, the staged copy is removed, so no setting from the
        // build's bundle survives; a missing file is not an error.
        if (fs::exists(shipped / name))
            fs::copy_file(shipped / name, resources / name, fs::copy_options::overwrite_existing, ec);
        else
            fs::remove(resources / name, ec);
    }
    return dest.string();
}

void DispatchPending()
{
    if (!wxTheApp)
        return;
    wxTheApp->ProcessPendingEvents();
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    // Pending() is checked before each Dispatch() so that only waiting events are handled; without
    // an active loop, wxYield does the dispatching.
    if (loop) {
        while (loop->Pending())
            loop->Dispatch();
    } else {
        wxYield();
    }
    // Idle handlers run once after the events, so work queued for idle time also happens before
    // the next check.
    wxTheApp->ProcessIdle();
}

int WaitScale()
{
#if defined(__SANITIZE_THREAD__)
    // A 5000 ms wait becomes up to 60 s under ThreadSanitizer and up to 30 s under
    // AddressSanitizer.
    return 12;
#elif defined(__SANITIZE_ADDRESS__)
    return 6;
#else
    return 1;
#endif
}

namespace {

bool PumpFor(const std::function<bool()>& done, std::chrono::milliseconds span)
{
    const auto end = std::chrono::steady_clock::now() + span;
    while (!done()) {
        // At the deadline the predicate is asked once more, so a condition met during the last
        // sleep still counts as success.
        if (std::chrono::steady_clock::now() >= end)
            return done();
        DispatchPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

bool PumpEventsUntil(const std::function<bool()>& done, int timeoutMs)
{
    // Only the timeout is scaled: the loop still returns as soon as `done` is true.
    return PumpFor(done, std::chrono::milliseconds(timeoutMs) * WaitScale());
}

void PumpEvents(int ms)
{
    // The predicate is never true, so the loop runs for the whole span; this wait is not scaled.
    PumpFor([] { return false; }, std::chrono::milliseconds(ms));
}

bool CloseAllWindows(int timeoutMs)
{
    // Children go with their parents; only windows without one are destroyed.
    std::vector<wxWindow*> open;
    // Windows already being deleted are skipped, so none is destroyed twice.
    for (wxWindow* window : wxTopLevelWindows)
        if (!window->GetParent() && !window->IsBeingDeleted())
            open.push_back(window);
    for (wxWindow* window : open)
        window->Destroy();
    // Top-level windows are destroyed from the event loop, so the list empties only while events
    // are pumped here.
    return PumpEventsUntil([] { return wxTopLevelWindows.empty(); }, timeoutMs);
}

ScopedCwd::ScopedCwd(const std::string& dir) : m_old(fs::current_path().string())
{
    // Throws when `dir` cannot be entered; then no object exists and nothing is restored.
    fs::current_path(dir);
}

ScopedCwd::~ScopedCwd()
{
    std::error_code ec;
    // Errors are swallowed because a destructor must not throw.
    fs::current_path(m_old, ec);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    // A missing or unreadable file inserts nothing, so the result is an empty string.
    ss << in.rdbuf();
    return ss.str();
}

bool WriteFile(const std::string& path, const std::string& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
    // False when the file cannot be opened or the write fails.
    return static_cast<bool>(out);
}

} // namespace mvx::test
