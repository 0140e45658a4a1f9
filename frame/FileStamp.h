// What a path held at one moment: whether a file was there and which one,
// with its size and times. Comparing two stamps tells whether a run created
// or changed the file, so the queue removes only what its own run wrote.
//
// Threads: any.
#pragma once

#include <wx/string.h>

#include <cstdint>

namespace mvx {

struct FileStamp {
    bool exists = false;
    bool regular = false;
    uint64_t device = 0, inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0, changedNs = 0;

    static FileStamp Of(const wxString& path);
    bool operator==(const FileStamp& o) const;
    bool operator!=(const FileStamp& o) const { return !(*this == o); }
};

} // namespace mvx
