#include "engine/PassLog.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace mvx::engine {

PassLog::PassLog(const std::string& prefix)
{
    std::string name = prefix;
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        name = "kovex2pass";
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = (tmp && *tmp) ? tmp : "/tmp";
    m_path = dir + "/" + name + "-" + std::to_string(getpid()) + "-0.log";
}

PassLog::~PassLog()
{
    // The H.264 encoder keeps further files beside its statistics.
    for (const char* suffix : {"", ".temp", ".mbtree", ".mbtree.temp"})
        std::remove((m_path + suffix).c_str());
}

} // namespace mvx::engine
