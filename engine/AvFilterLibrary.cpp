#include "engine/AvFilterLibrary.h"

#include <dlfcn.h>

extern "C" {
#include <libavfilter/version.h>
#include <libavutil/macros.h>
}

namespace mvx::engine {

namespace {

// The build's own major version: a library of another major version has
// other structure layouts and must not be used.
constexpr const char* kSoName = "libavfilter.so." AV_STRINGIFY(LIBAVFILTER_VERSION_MAJOR);

// Looks `name` up; the first name not found is kept in `missing`.
template <typename Fn>
void Resolve(void* handle, const char* name, Fn& fn, std::string& missing)
{
    fn = reinterpret_cast<Fn>(dlsym(handle, name));
    if (!fn && missing.empty())
        missing = name;
}

} // namespace

const AvFilterLibrary* AvFilterLibrary::Get(std::string& error)
{
    static AvFilterLibrary library;
    static std::string why;
    static const bool loaded = library.Load(why);
    if (!loaded)
        error = why;
    return loaded ? &library : nullptr;
}

bool AvFilterLibrary::Load(std::string& error)
{
    void* handle = dlopen(kSoName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = std::string("Cannot load the filter library ") + kSoName + (why ? std::string(": ") + why : "");
        return false;
    }
    std::string missing;
#define MVX_AVFILTER_RESOLVE(member, function) Resolve(handle, #function, member, missing);
    MVX_AVFILTER_CALLS(MVX_AVFILTER_RESOLVE)
#undef MVX_AVFILTER_RESOLVE
    if (!missing.empty()) {
        error = std::string("The filter library ") + kSoName + " lacks " + missing;
        return false;
    }
    return true;
}

} // namespace mvx::engine
