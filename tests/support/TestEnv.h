// Helpers shared by the tests of every folder.
#pragma once

#include <functional>
#include <string>

namespace mvx::test {

// Folders handed to every test by CTest (see cmake/MovadrixTargets.cmake).
std::string BundleDir();   // <build>/Movadrix.app
std::string BuildDir();    // the CMake build folder
std::string SourceDir();   // the project's source folder

// A fresh temporary folder, removed with everything in it on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Copies the built bundle into `parent`/Movadrix.app, so a test can change its
// settings files without touching the build's own bundle; the settings files
// are the shipped ones, whatever the build's bundle holds. Returns the copy's
// path.
std::string StageBundle(const std::string& parent);

// Handles every event already waiting (the window system's included) and
// the idle work after them, without waiting for more.
void DispatchPending();

// How many times longer than in a plain build an awaited event may take:
// the sanitizers slow every thread several times over (the tests' own time
// limits scale alike, in the top CMakeLists.txt).
int WaitScale();

// Runs the wxWidgets event loop until `done` returns true or `timeoutMs`
// (times WaitScale()) passes; returns the last value of `done`. The scale
// only lengthens the wait for an event that is late, never one that comes.
bool PumpEventsUntil(const std::function<bool()>& done, int timeoutMs);

// Runs the wxWidgets event loop for about `ms` milliseconds.
void PumpEvents(int ms);

// Destroys every top-level window still open and runs the event loop until
// they are gone; true when none is left. Fixtures call it before they remove
// the folders the windows save their settings into, whatever the test's
// outcome.
bool CloseAllWindows(int timeoutMs = 10000);

// Changes the working directory for its lifetime, restoring the old one.
class ScopedCwd {
public:
    explicit ScopedCwd(const std::string& dir);
    ~ScopedCwd();
    ScopedCwd(const ScopedCwd&) = delete;
    ScopedCwd& operator=(const ScopedCwd&) = delete;

private:
    std::string m_old;
};

// Whole-file helpers.
std::string ReadFile(const std::string& path);
bool WriteFile(const std::string& path, const std::string& data);

} // namespace mvx::test
