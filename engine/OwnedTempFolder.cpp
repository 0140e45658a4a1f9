#include "engine/OwnedTempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mvx::engine {

namespace {

// mkdtemp's six characters.
constexpr size_t kUniqueChars = 6;
// New names tried when a folder just made was taken for an orphan.
constexpr int kCreateTries = 8;

bool AllDigits(const std::string& s, size_t maxLength)
{
    if (s.empty() || s.size() > maxLength)
        return false;
    for (const char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool AllAlphanumeric(const std::string& s)
{
    for (const char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    return true;
}

// Reads the owner out of "<tag>-<pid>-<start>-XXXXXX"; false for any other
// name, however close.
bool ParseName(const std::string& name, const std::string& tag, pid_t& pid, unsigned long long& start)
{
    const std::string head = tag + "-";
    if (name.compare(0, head.size(), head) != 0 || name.size() < head.size() + 1 + kUniqueChars)
        return false;
    const std::string unique = name.substr(name.size() - kUniqueChars);
    if (name[name.size() - kUniqueChars - 1] != '-' || !AllAlphanumeric(unique))
        return false;
    const std::string owner = name.substr(head.size(), name.size() - kUniqueChars - 1 - head.size());
    const size_t dash = owner.find('-');
    if (dash == std::string::npos)
        return false;
    const std::string pidText = owner.substr(0, dash);
    const std::string startText = owner.substr(dash + 1);
    if (!AllDigits(pidText, 10) || pidText[0] == '0' || !AllDigits(startText, 20))
        return false;
    const unsigned long long id = std::strtoull(pidText.c_str(), nullptr, 10);
    if (id > 0x7fffffffULL)
        return false;
    errno = 0;
    start = std::strtoull(startText.c_str(), nullptr, 10);
    if (errno == ERANGE)
        return false;
    pid = static_cast<pid_t>(id);
    return true;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether `name` in `parentFd` is still the folder open as `fd` (not a name
// swapped for another since it was opened).
bool StillNamed(int parentFd, const std::string& name, int fd)
{
    struct stat named {}, opened {};
    return fstatat(parentFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && fstat(fd, &opened) == 0 &&
           SameFile(named, opened);
}

// Removes the folder `name` in `parentFd` with the plain entries in it,
// provided it is a folder of this user (a symbolic link of that name is left
// alone, and so is whatever it points to). With `orphansOnly`, only when its
// owner's lock is free: it is taken, and held until the folder is gone.
void RemoveFolderAt(int parentFd, const std::string& name, bool orphansOnly)
{
    const int fd = openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
        (orphansOnly && flock(fd, LOCK_EX | LOCK_NB) != 0)) {
        close(fd);
        return;
    }
    DIR* dir = fdopendir(fd);  // owns fd (and the lock) from here on
    if (!dir) {
        close(fd);
        return;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string child = entry->d_name;
        if (child == "." || child == "..")
            continue;
        struct stat childInfo {};
        if (fstatat(fd, child.c_str(), &childInfo, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(childInfo.st_mode))
            unlinkat(fd, child.c_str(), 0);
    }
    if (StillNamed(parentFd, name, fd))
        unlinkat(parentFd, name.c_str(), AT_REMOVEDIR);
    closedir(dir);
}

} // namespace

std::string OwnedTempFolder::Root()
{
    const char* tmp = std::getenv("TMPDIR");
    return (tmp && *tmp) ? tmp : "/tmp";
}

bool OwnedTempFolder::StartTime(pid_t pid, unsigned long long& start)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // "<pid> (<name>) <state> <ppid> ...": the name may hold blanks and
    // brackets, so the fields are counted from its closing bracket, the
    // state being the third field and the start time the 22nd.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream fields(stat.substr(close + 1));
    std::string state;
    fields >> state;
    if (state.empty() || state == "Z" || state == "X")
        return false;
    std::string field;
    for (int i = 4; i <= 22 && fields >> field; ++i) {}
    if (!fields || !AllDigits(field, 20))
        return false;
    start = std::strtoull(field.c_str(), nullptr, 10);
    return true;
}

bool OwnedTempFolder::Create(const std::string& tag, std::string& error)
{
    unsigned long long start = 0;
    StartTime(getpid(), start);  // 0 without /proc; the lock tells all the same
    for (int attempt = 0; attempt < kCreateTries; ++attempt) {
        std::string templ = Root() + "/" + tag + "-" + std::to_string(getpid()) + "-" + std::to_string(start) + "-" +
                            std::string(kUniqueChars, 'X');
        if (!mkdtemp(templ.data())) {
            error = "Cannot make a folder in " + Root() + ": " + std::strerror(errno);
            return false;
        }
        const int fd = open(templ.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            error = "Cannot open the folder " + templ + ": " + std::strerror(errno);
            rmdir(templ.c_str());
            return false;
        }
        // Until it is locked, another process's sweep may take the new
        // folder for an orphan: when that one holds the lock, or has removed
        // the folder already, a new one is made.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            close(fd);
            continue;
        }
        struct stat named {}, opened {};
        if (lstat(templ.c_str(), &named) != 0 || fstat(fd, &opened) != 0 || !SameFile(named, opened)) {
            close(fd);
            continue;
        }
        // A file system without locks keeps the folder unlocked: no sweep
        // can take a lock there either, so none removes it.
        m_path = templ;
        m_lockFd = fd;
        return true;
    }
    error = "Cannot make a folder of our own in " + Root() + ": others' clean-ups kept removing it";
    return false;
}

OwnedTempFolder::~OwnedTempFolder()
{
    if (m_path.empty())
        return;
    const size_t slash = m_path.find_last_of('/');
    const std::string parent = slash == 0 ? "/" : m_path.substr(0, slash);
    const int parentFd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd >= 0) {
        // Still locked by us, so no sweep touches it meanwhile.
        RemoveFolderAt(parentFd, m_path.substr(slash + 1), false);
        close(parentFd);
    }
    if (m_lockFd >= 0)
        close(m_lockFd);
}

void OwnedTempFolder::RemoveOrphans(const std::string& tag)
{
    // Where process ids can be looked at, a folder named after a running
    // process stays whatever its lock says.
    unsigned long long ownStart = 0;
    const bool processesSeen = StartTime(getpid(), ownStart);
    const int rootFd = open(Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0)
        return;
    DIR* root = fdopendir(rootFd);
    if (!root) {
        close(rootFd);
        return;
    }
    while (const dirent* entry = readdir(root)) {
        const std::string name = entry->d_name;
        pid_t pid = 0;
        unsigned long long start = 0;
        if (!ParseName(name, tag, pid, start))
            continue;
        struct stat info {};
        if (fstatat(rootFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != geteuid())
            continue;
        unsigned long long ownerStart = 0;
        if (processesSeen && StartTime(pid, ownerStart) && ownerStart == start)
            continue;
        RemoveFolderAt(rootFd, name, true);
    }
    closedir(root);
}

} // namespace mvx::engine
