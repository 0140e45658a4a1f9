// A private folder in the temporary folder ($TMPDIR, else /tmp) that belongs
// to one process: "<tag>-<pid>-<start>-XXXXXX", where <start> is the
// process's start time (field 22 of /proc/<pid>/stat), so that a later
// process with the same id is not taken for its owner. The owner removes it
// with the files in it on destruction; when the owner is killed or crashes,
// the next process that calls RemoveOrphans() with the same tag removes it.
//
// Only plain entries of the folder are removed (files, symbolic links as
// links); a folder that holds a sub-folder stays.
#pragma once

#include <string>
#include <sys/types.h>

namespace mvx::engine {

class OwnedTempFolder {
public:
    OwnedTempFolder() = default;
    ~OwnedTempFolder();
    OwnedTempFolder(const OwnedTempFolder&) = delete;
    OwnedTempFolder& operator=(const OwnedTempFolder&) = delete;

    // Makes this process's folder (mode 0700). False, with `error`, when it
    // cannot be made.
    bool Create(const std::string& tag, std::string& error);
    // The folder's path; empty until Create() succeeded.
    const std::string& Path() const { return m_path; }

    // Removes every folder in the temporary folder named exactly after
    // `tag`'s pattern, owned by this user, whose owning process has ended.
    // Symbolic links are never followed. Nothing is removed when the owners
    // cannot be told (no /proc).
    static void RemoveOrphans(const std::string& tag);

    // The temporary folder the folders are made in.
    static std::string Root();
    // The start time of process `pid` as /proc shows it; false when the
    // process is gone, has ended (a zombie), or cannot be looked at.
    static bool StartTime(pid_t pid, unsigned long long& start);

private:
    std::string m_path;
};

} // namespace mvx::engine
