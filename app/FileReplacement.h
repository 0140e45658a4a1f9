// A new version of a file the user keeps (settings, the profile list, the
// per-user copy of the shipped settings), made beside it and put in its
// place in one step, so the file is always either the old or the new one
// whole. The new version is written under a hidden name in the same folder,
// by us or by a library that writes files itself, then flushed to the disk
// and renamed over the old name. A process that dies at any moment, a full
// disk or a folder that refuses new files leaves the old file as it was.
//
// Threads: one object, one thread; objects share nothing.
#pragma once

#include <optional>
#include <string>

#include <sys/types.h>
#include <wx/string.h>

namespace mvx {

class FileReplacement {
public:
    // Creates the new, empty version beside `path`. It gets the permission
    // bits of the file now there; for a new file `newFileMode`, or, without
    // one, what a newly created file gets under the process's umask.
    explicit FileReplacement(const wxString& path, std::optional<mode_t> newFileMode = std::nullopt);
    // Removes the new version unless it was committed.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // False when the new version could not be created (Error() says why).
    bool IsOpen() const { return !m_temp.empty(); }
    // The new version's path, for a writer that opens files by name.
    const std::string& NewFile() const { return m_temp; }
    // Writes `bytes` as the new version's whole contents.
    bool Write(const std::string& bytes);
    // Flushes the new version to the disk and renames it over the old file.
    bool Commit();
    // The reason of the last failure (an errno value).
    int Error() const { return m_error; }

private:
    bool Fail();

    std::string m_target;
    std::string m_folder;
    std::string m_temp;
    mode_t m_mode = 0;
    int m_fd = -1;
    int m_error = 0;
    bool m_committed = false;
};

} // namespace mvx
