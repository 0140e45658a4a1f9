/*
 * Takes a stamp with lstat and compares stamps field by field. An empty or unreadable path yields
 * the default, missing stamp.
 */
#include "frame/FileStamp.h"

#include <sys/stat.h>

namespace mvx {

FileStamp FileStamp::Of(const wxString& path)
{
    FileStamp stamp;
    struct stat st {};
    // lstat does not follow links, so a symbolic link is stamped itself and is not regular.
    if (path.empty() || ::lstat(path.fn_str(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.regular = S_ISREG(st.st_mode);
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changedNs = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

bool FileStamp::operator==(const FileStamp& o) const
{
    // Two missing stamps are equal whatever their other fields; a missing and an existing one
    // never are.
    if (!exists || !o.exists)
        return exists == o.exists;
    return device == o.device && inode == o.inode && size == o.size && modifiedNs == o.modifiedNs &&
           changedNs == o.changedNs && regular == o.regular;
}

} // namespace mvx
