/*
 * Counts a process's threads by listing /proc/<pid>/task, which holds one entry per thread. The
 * two waiting helpers poll every 5 ms for up to 10 s, one until the count matches, the other until
 * a joined thread's entry is gone.
 */
#include "tests/support/ThreadCount.h"

#include <chrono>
#include <string>
#include <thread>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mvx::test {

int ThreadCount(int pid)
{
    // A pid of 0 reads this process through /proc/self.
    const std::string folder = pid ? "/proc/" + std::to_string(pid) + "/task" : "/proc/self/task";
    int n = 0;
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d))
            n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

int SettledThreadCount(int expected)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int n = ThreadCount();
    while (n != expected && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        n = ThreadCount();
    }
    return n;
}

int ThreadCountAfterAThread()
{
    pid_t tid = 0;
    // join() makes the thread's write of `tid` visible here.
    std::thread([&tid] { tid = gettid(); }).join();
    const std::string listed = "/proc/self/task/" + std::to_string(tid);
    struct stat st;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls until stat fails because the entry is gone, or until the deadline; the count is taken
    // either way.
    while (stat(listed.c_str(), &st) == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return ThreadCount();
}

} // namespace mvx::test
