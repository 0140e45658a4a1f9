#include "engine/tests/EngineFixtures.h"

#include "tests/fixtures/FixtureGen.h"
#include "tests/support/TestEnv.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <dirent.h>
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

int ThreadCount(int pid)
{
    const std::string folder = pid ? "/proc/" + std::to_string(pid) + "/task" : "/proc/self/task";
    int n = 0;
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d))
            n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

} // namespace mvx::test
