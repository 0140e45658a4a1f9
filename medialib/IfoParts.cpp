/*
 * Locates the VOB files of a DVD title set beside its IFO file, and explains why a disc's menu
 * file cannot be opened. A path is split into folder and name, and the folder is listed once into
 * a map keyed by lower-cased name. Lookups go through that map, so matching ignores case while the
 * returned paths keep the names as stored. TitleSetsBeside and DiscMenuReason run FindIfoParts on
 * each title-set IFO file in the folder.
 */
#include "medialib/IfoParts.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cctype>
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
    // dot - 1 also drops the character before the dot, the "0" of "VTS_01_0.IFO", leaving the
    // prefix that the numbered VOB names share.
    return ifoPath.substr(0, dot - 1);
}

namespace {

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

// The folder of a path ("." when it names none) and what to put before a
// file name in it ("" for the working folder).
void SplitFolder(const std::string& path, std::string& folder, std::string& prefix)
{
    const size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    // For "/d/VTS_01_" both are "/d/"; for "VTS_01_" the folder is "." and the prefix is empty.
    prefix = folder == "." ? "" : folder;
}

// The folder's entries by lower-case name (the first found of names that
// differ only in case).
std::map<std::string, std::string> FolderEntries(const std::string& folder)
{
    std::map<std::string, std::string> files;
    struct DirClose {
        void operator()(DIR* d) const { closedir(d); }
    };
    std::unique_ptr<DIR, DirClose> dir(opendir(folder.c_str()));
    if (!dir)
        return files;
    while (const dirent* e = readdir(dir.get()))
        files.emplace(Lower(e->d_name), e->d_name);
    return files;
}

bool IsTitleSetInfoName(const std::string& lower)
{
    return lower.size() == 12 && lower.compare(0, 4, "vts_") == 0 && std::isdigit(static_cast<unsigned char>(lower[4])) &&
           std::isdigit(static_cast<unsigned char>(lower[5])) && lower.compare(6, 6, "_0.ifo") == 0 &&
           lower.compare(4, 2, "00") != 0;
}

} // namespace

std::vector<std::string> FindIfoParts(const std::string& base)
{
    std::string folder, prefix;
    SplitFolder(base, folder, prefix);
    const std::map<std::string, std::string> files = FolderEntries(folder);
    const std::string lowerStem = Lower(base.substr(prefix.size()));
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

bool IsDiscMenuFile(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return Lower(path.substr(slash == std::string::npos ? 0 : slash + 1)) == "video_ts.ifo";
}

std::vector<std::string> TitleSetsBeside(const std::string& path)
{
    std::string folder, prefix;
    SplitFolder(path, folder, prefix);
    std::vector<std::string> sets;
    // The map is ordered by lower-case name, which puts the two-digit set numbers in title-set
    // order.
    for (const auto& [lower, name] : FolderEntries(folder))
        if (IsTitleSetInfoName(lower) && !FindIfoParts(IfoBaseName(prefix + name)).empty())
            sets.push_back(name);
    return sets;
}

std::string DiscMenuReason(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::vector<std::string> sets = TitleSetsBeside(path);
    std::string reason = name + " is the disc's menu file, not a title set: ";
    if (sets.empty())
        return reason + "no title set with VOB files lies beside it";
    reason += sets.size() == 1 ? "the disc's titles are in " : "the disc's titles are in the title sets ";
    for (size_t i = 0; i < sets.size(); ++i)
        reason += (i == 0 ? "" : i + 1 == sets.size() ? " and " : ", ") + sets[i];
    return reason + " beside it; add " + (sets.size() == 1 ? "that file" : "one of those") + " instead";
}

} // namespace mvx
