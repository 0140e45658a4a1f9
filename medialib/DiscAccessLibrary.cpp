#include "medialib/DiscAccessLibrary.h"

#include <dlfcn.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace mvx {

namespace {

std::mutex g_lock;           // guards everything below
std::string g_folder;        // empty: the executable's folder
std::string g_loadedFrom;    // the folder g_loaded came from
DiscAccessSymbols g_symbols{};
const DiscAccessSymbols* g_loaded = nullptr;

// The executable's path: as /proc shows it, else (no /proc mounted, as in
// some sandboxes) the path it was started by, which the system keeps for
// it; empty when neither is known.
std::string ExecutablePath()
{
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0)
        return std::string(buf, static_cast<size_t>(n));
    const char* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    char* full = started ? realpath(started, nullptr) : nullptr;
    if (!full)
        return std::string();
    const std::string path(full);
    std::free(full);
    return path;
}

// The executable's folder; "" when it cannot be found.
std::string ExecutableFolder()
{
    const std::string exe = ExecutablePath();
    const size_t slash = exe.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? "/" : exe.substr(0, slash);
}

template <typename T>
bool Find(void* lib, const char* name, T& out)
{
    out = reinterpret_cast<T>(dlsym(lib, name));
    if (!out)
        std::fprintf(stderr, "%s lacks %s\n", DAH_LIBRARY_NAME, name);
    return out != nullptr;
}

const DiscAccessSymbols* Load(const std::string& folder)
{
    if (folder.empty()) {
        std::fprintf(stderr,
                     "Cannot load the DVD back end: the folder of this program cannot be found "
                     "(/proc/self/exe cannot be read: is /proc mounted?)\n");
        return nullptr;
    }
    const std::string path = folder + "/" + DAH_LIBRARY_NAME;
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "Cannot load the DVD back end: %s\n", dlerror());
        return nullptr;
    }
    DiscAccessSymbols s{};
    const bool ok = Find(lib, "LoadDVDLibs", s.LoadDVDLibs) && Find(lib, "FreeDVDLibs", s.FreeDVDLibs) &&
                    Find(lib, "dvd_set_pass", s.setPass) && Find(lib, "dvd_init_decoding", s.initDecoding) &&
                    Find(lib, "dvd_sample_frequency", s.sampleFrequency) && Find(lib, "dvd_aspect", s.aspect) &&
                    Find(lib, "dvd_fetch_frame", s.fetchFrame) && Find(lib, "dvd_current_time", s.currentTime) &&
                    Find(lib, "dvd_reinit", s.reinit) && Find(lib, "dvd_seek_sector", s.seekSector) &&
                    Find(lib, "dvd_end_decoding", s.endDecoding) && Find(lib, "dvd_set_volume", s.setVolume) &&
                    Find(lib, "dvd_set_preview", s.setPreview) && Find(lib, "dvd_pgc_info", s.pgcInfo);
    if (!ok) {
        dlclose(lib);
        return nullptr;
    }
    g_symbols = s;
    return &g_symbols;  // the library stays loaded for the process
}

} // namespace

const DiscAccessSymbols* DiscAccessLibrary::Get()
{
    std::lock_guard<std::mutex> lock(g_lock);
    // A failed load is tried again at the next open (the library may have
    // been put in place since).
    const std::string folder = g_folder.empty() ? ExecutableFolder() : g_folder;
    if (!g_loaded || folder != g_loadedFrom) {
        g_loaded = Load(folder);
        g_loadedFrom = folder;
    }
    return g_loaded;
}

std::string DiscAccessLibrary::Folder()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_folder.empty() ? ExecutableFolder() : g_folder;
}

void DiscAccessLibrary::SetFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_folder = folder;
}

} // namespace mvx
