/*
 * Reads files whole and saves them through FileReplacement, writing every byte before committing,
 * with each failure printed as one stderr line by ReportUnsaved.
 */
#include "app/WholeFile.h"

#include "app/FileReplacement.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace mvx {

bool ReadWholeFile(const wxString& path, std::string& bytes)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The iterators bypass the stream's state flags, so this test mainly catches a failed open; on
    // false the bytes are emptied.
    if (in && !in.bad())
        return true;
    bytes.clear();
    return false;
}

bool ReplaceFile(const wxString& path, const std::string& bytes, std::optional<mode_t> newFileMode)
{
    FileReplacement file(path, newFileMode);
    // Commit runs only after a full write; either failure reports the errno text from file.Error()
    // and leaves the old file.
    if (file.Write(bytes) && file.Commit())
        return true;
    ReportUnsaved(path, std::strerror(file.Error()));
    return false;
}

void ReportUnsaved(const wxString& path, const std::string& reason)
{
    std::fprintf(stderr, "Could not save %s (%s); the file keeps what it held before.\n",
                 static_cast<const char*>(path.utf8_str()), reason.c_str());
}

} // namespace mvx
