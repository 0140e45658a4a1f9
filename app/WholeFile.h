// Reading a file whole, and saving a whole file the user keeps so that it
// is always either the old or the new file (see FileReplacement.h).
//
// Threads: any thread; nothing is shared between calls.
#pragma once

#include <optional>
#include <string>

#include <sys/types.h>
#include <wx/string.h>

namespace mvx {

// Reads every byte of `path` into `bytes`; false (and `bytes` empty) when it
// cannot be opened or read.
bool ReadWholeFile(const wxString& path, std::string& bytes);

// Replaces the contents of `path` with `bytes` in one step (see
// FileReplacement for `newFileMode`). A failure leaves the old file (or
// none) as it was, says so on stderr and returns false.
bool ReplaceFile(const wxString& path, const std::string& bytes,
                 std::optional<mode_t> newFileMode = std::nullopt);

// The line a failed save prints on stderr (the application's log): the
// file and why it keeps its old contents.
void ReportUnsaved(const wxString& path, const std::string& reason);

} // namespace mvx
