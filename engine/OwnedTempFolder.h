// A private folder in the temporary folder ($TMPDIR, else /tmp) that belongs
// to one process: "<tag>-<pid>-<start>-XXXXXX", where <start> is the
// process's start time (field 22 of /proc/<pid>/stat). The owner holds an
// exclusive lock (flock) on the folder for as long as it lives; the kernel
// lets it go however the owner ends. The owner removes the folder with the
// files in it on destruction; when the owner is killed or crashes, the next
// process that calls RemoveOrphans() with the same tag removes it.
//
// The lock, not the name, tells whether the owner lives: processes that
// share the temporary folder may run in different process-id namespaces
// (containers, sandboxes), where the id in the name means another process
// or none. A folder is taken for an orphan only when its lock can be taken.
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
    // `tag`'s pattern, owned by this user, whose lock is free (its owner has
    // ended). Symbolic links are never followed. A folder whose lock cannot
    // be looked at (a file system without locks) stays, and so does one
    // whose name's process id and start time match a running process.
    static void RemoveOrphans(const std::string& tag);

    // The temporary folder the folders are made in.
    static std::string Root();
    // The start time of process `pid` as /proc shows it; false when the
    // process is gone, has ended (a zombie), or cannot be looked at.
    static bool StartTime(pid_t pid, unsigned long long& start);

private:
    std::string m_path;
    int m_lockFd = -1;  // the folder, open and locked while it is ours
};

} // namespace mvx::engine
