#include "medialib/IfoParts.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <map>
#include <memory>

namespace mvx {

std::string IfoBaseName(const std::string& ifoPath)
{
    const size_t slash = ifoPath.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = ifoPath.rfind('.');
    if (dot == std::string::npos || dot < nameStart || dot == nameStart)
        return std::string();
    return ifoPath.substr(0, dot - 1);
}

std::vector<std::string> FindIfoParts(const std::string& base)
{
    const size_t slash = base.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : base.substr(0, slash + 1);
    const std::string prefix = folder == "." ? "" : folder;
    const std::string stem = slash == std::string::npos ? base : base.substr(slash + 1);

    // The regular files of the folder by lower-case name (the first found
    // of names that differ only in case).
    std::map<std::string, std::string> files;
    struct DirClose {
        void operator()(DIR* d) const { closedir(d); }
    };
    std::unique_ptr<DIR, DirClose> dir(opendir(folder.c_str()));
    if (!dir)
        return {};
    while (const dirent* e = readdir(dir.get())) {
        std::string lower = e->d_name;
        for (char& c : lower)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        files.emplace(lower, e->d_name);
    }

    std::string lowerStem = stem;
    for (char& c : lowerStem)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    std::vector<std::string> parts;
    for (int n = 1; n <= kMaxIfoParts; ++n) {
        const auto it = files.find(lowerStem + std::to_string(n) + ".vob");
        if (it == files.end())
            break;
        const std::string path = prefix + it->second;
        struct stat st {};
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            break;
        parts.push_back(path);
    }
    return parts;
}

} // namespace mvx
