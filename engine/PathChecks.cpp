/*
 * Checks a target path before anything is written. The folder part must exist as a directory and
 * be writable. An existing target is refused when it is the input file itself, when it is a
 * folder, or when overwrite is false.
 */
#include "engine/PathChecks.h"

#include <sys/stat.h>
#include <unistd.h>

namespace mvx::engine::PathChecks {

bool CheckTarget(const std::string& input, const std::string& target, bool overwrite, std::string& error)
{
    const size_t slash = target.find_last_of('/');
    // A bare name such as "out.ts" checks ".", "/out.ts" checks "/", and "a/b/out.ts" checks
    // "a/b".
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = "Target folder does not exist: " + folder;
        return false;
    }
    if (access(folder.c_str(), W_OK) != 0) {
        error = "Target folder is not writable: " + folder;
        return false;
    }
    struct stat targetInfo {};
    if (stat(target.c_str(), &targetInfo) != 0)
        return true;
    struct stat inputInfo {};
    // Device and inode are compared, so the input is still caught when it is reached through
    // another path or a hard link.
    if (stat(input.c_str(), &inputInfo) == 0 && inputInfo.st_dev == targetInfo.st_dev &&
        inputInfo.st_ino == targetInfo.st_ino) {
        error = "The target is the input file itself; it is never overwritten: " + target;
        return false;
    }
    if (S_ISDIR(targetInfo.st_mode)) {
        error = "The target is a folder: " + target;
        return false;
    }
    if (!overwrite) {
        error = "Target already exists (overwriting was not asked for): " + target;
        return false;
    }
    return true;
}

} // namespace mvx::engine::PathChecks
