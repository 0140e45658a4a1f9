// Rules for values the user types or picks in the side bar and the
// preferences dialog, kept apart from the windows so they can be checked on
// their own.
//
// Threads: pure functions (IsWritableFolder asks the file system), any
// thread; StoredProcessCount reads the settings, GUI thread.
#pragma once

#include <wx/string.h>

namespace mvx {

// The engine processes that may run at once: 1 to 10.
constexpr int kMinProcessCount = 1;
constexpr int kMaxProcessCount = 10;

// A process count from its text: a decimal number is clamped to 1-10; text
// that is no number gives `lastGood` (itself clamped).
int ClampProcessCount(const wxString& text, int lastGood);

// The process count stored as "ProgressNum": the one reading of the setting,
// for the queue and the preferences alike, clamped as above; 2 when it is
// missing or no number.
int StoredProcessCount();

// An output base name is a file name of its own: not empty, and without
// "/", "..", a double quote or control characters.
bool IsValidOutputName(const wxString& name);

// An existing folder this process may write into.
bool IsWritableFolder(const wxString& path);

} // namespace mvx
