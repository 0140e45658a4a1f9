// Helpers for the engine driver's tests: the stand-in engine staged as
// "kovex" in a folder whose path holds blanks, the choice of termination
// mode, and waiting on an engine process without collecting it.
#pragma once

#include "app/QVORedirect.h"
#include "tests/support/TestEnv.h"

#include <wx/string.h>

#include <string>
#include <vector>

namespace mvx::test {

enum class EndMode { Library, Manual };

class EngineStage {
public:
    EngineStage();
    ~EngineStage();
    // The staged engine's full path (it holds blanks).
    const std::string& EnginePath() const { return m_engine; }
    // The engine path followed by a blank and `args`.
    wxString Command(const std::string& args) const;
    std::string operator/(const std::string& name) const { return m_dir / name; }
    // Makes the next starts use `mode`: a system version of "10.4.11" lets
    // the end be reported on the GUI thread, "10.5.8" asks for the waiting
    // thread to report it.
    void UseMode(EndMode mode);

private:
    TempDir m_dir;
    std::string m_engine;
    wxString m_savedVersionPath;
};

// Blocks until process `pid` has ended, without collecting it; false when it
// has not ended within `timeoutMs`.
bool WaitForExit(long pid, int timeoutMs);

// Sleeps (without running the event loop) until `done` or the timeout.
bool SleepUntil(const std::function<bool()>& done, int timeoutMs);

// The NUL-separated arguments the engine wrote with --args.
std::vector<std::string> ReadArgs(const std::string& path);

} // namespace mvx::test
