// What a benchmark that opens the application's windows starts with: the
// bundle staged in a fresh folder that is also the working folder, then
// wxWidgets started with an active event loop, the application's name set
// and its English texts loaded. Everything is undone in the opposite order
// when the session goes.
//
// Threads: made and destroyed on the main thread, which becomes the GUI
// thread.
#pragma once

#include "tests/support/TestEnv.h"

#include <memory>
#include <string>

class wxGUIEventLoop;
class wxEventLoopActivator;

namespace mvx::bench {

class BenchSession {
public:
    BenchSession(int& argc, char** argv);
    ~BenchSession();
    BenchSession(const BenchSession&) = delete;
    BenchSession& operator=(const BenchSession&) = delete;

    // False when wxWidgets could not start (no display): nothing else works.
    bool Started() const { return m_entry.started; }
    // The staged bundle's parent, also the working folder.
    const test::TempDir& Dir() const { return m_dir; }

private:
    // wxWidgets' start and cleanup, after the bundle is staged and before it
    // is removed.
    struct Entry {
        Entry(int& argc, char** argv);
        ~Entry();
        bool started = false;
    };

    test::TempDir m_dir;
    std::string m_bundle;
    test::ScopedCwd m_cwd;
    Entry m_entry;
    std::unique_ptr<wxGUIEventLoop> m_loop;
    std::unique_ptr<wxEventLoopActivator> m_active;
};

} // namespace mvx::bench
