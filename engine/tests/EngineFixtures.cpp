/*
 * Builds the engine tests' shared inputs and scratch folders under one TempDir, a function-local
 * static made on first use that lives until the program ends. EngineInput caches each kind's path
 * under a mutex, so concurrent callers make a clip once, and ListedSeconds turns a probe record's
 * time fields into seconds.
 */
#include "engine/tests/EngineFixtures.h"

#include "frame/GetAVFileInfo.h"
#include "tests/fixtures/FixtureGen.h"
#include "tests/support/TestEnv.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>

namespace mvx::test {

namespace {
TempDir& Folder()
{
    static TempDir dir;
    return dir;
}
} // namespace

std::string EngineInput(const std::string& kind)
{
    static std::mutex lock;
    static std::map<std::string, std::string> made;
    std::lock_guard<std::mutex> guard(lock);
    auto it = made.find(kind);
    if (it != made.end())
        return it->second;
    const std::string path = Folder() / ("input." + kind);
    // A failed generation returns an empty path and is not cached, so a later call tries again.
    if (!MakeFixture(kind, path, {"-t", "3"}))
        return {};
    made[kind] = path;
    return path;
}

std::string ScratchDir()
{
    static std::atomic<int> counter{0};
    const std::string path = Folder() / ("out" + std::to_string(counter++));
    mkdir(path.c_str(), 0755);
    return path;
}

double ListedSeconds(const std::string& path)
{
    _QVOFileInfo info;
    if (!mvx::ProbeInProcess(path, info))
        return -1;
    return ListedSeconds(info);
}

double ListedSeconds(const _QVOFileInfo& info)
{
    // For example 0 h, 1 min, 2 s and 500000 µs give 62.5.
    return info.hours * 3600.0 + info.minutes * 60.0 + info.seconds + info.microseconds / 1e6;
}

} // namespace mvx::test
