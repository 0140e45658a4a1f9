// Whether an item's profile clone carries a trim, which the queue list shows
// with its trimmed mark.
//
// Threads: pure function, any thread.
#pragma once

#include <wx/string.h>

namespace mvx {

// A start ("ss") after 0, or a length ("t") above 0 and shorter than the
// source's whole seconds. Both are read as times, so "00:01:00", "60" and
// "Full" all mean what they say; an absent value means no trim.
bool HasTrim(const wxString& startValue, const wxString& lengthValue, int itemDuration);

} // namespace mvx
