// kovex: becomes the conversion engine with its stop signals held back.
// The engine loads well over a hundred libraries before its first line
// runs, a few hundred milliseconds on a busy machine; a stop asked then
// would end it by the signal's default, as a crash ends a process. This
// small program loads the C library alone, holds SIGTERM and SIGINT back
// and replaces itself with the engine (same process, same arguments); the
// engine lets them through as soon as it can hear them, and takes one that
// came meanwhile as a stop.
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/auxv.h>
#include <unistd.h>

namespace {

constexpr char kEngine[] = "kovex-engine";

// The engine beside this program, in `path`; false when it does not fit.
bool EnginePath(char (&path)[PATH_MAX])
{
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        // Without /proc: the path this program was started by.
        const char* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
        n = started ? static_cast<ssize_t>(std::strlen(started)) : 0;
        if (n <= 0 || static_cast<size_t>(n) >= sizeof path)
            return false;
        std::memcpy(path, started, static_cast<size_t>(n));
    }
    path[n] = '\0';
    char* slash = std::strrchr(path, '/');
    const size_t folder = slash ? static_cast<size_t>(slash - path + 1) : 0;
    if (folder + sizeof kEngine > sizeof path)
        return false;
    std::memcpy(path + folder, kEngine, sizeof kEngine);
    return true;
}

} // namespace

int main(int, char** argv)
{
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    sigprocmask(SIG_BLOCK, &stops, nullptr);
    char engine[PATH_MAX];
    if (!EnginePath(engine)) {
        std::fputs("The engine cannot be found beside kovex\nkovex failed.\n", stderr);
        return 1;
    }
    execv(engine, argv);
    std::fprintf(stderr, "The engine cannot be started: %s: %s\nkovex failed.\n", engine, std::strerror(errno));
    return 1;
}
