// Whether an item's profile clone carries a trim, which the queue list shows
// with its trimmed mark, and the trim's passage to a new clone.
//
// Threads: pure functions, any thread.
#pragma once

#include <wx/string.h>

class CProfile;

namespace mvx {

// A start ("ss") after 0, or a length ("t") above 0 and shorter than the
// source's whole seconds. Both are read as times, so "00:01:00", "60" and
// "Full" all mean what they say; an absent value means no trim.
bool HasTrim(const wxString& startValue, const wxString& lengthValue, int itemDuration);

// Gives `to` the trim (start "ss" and length "t") set on `from`. A trim is
// the user's work on the file, so it outlives a change of the row's profile;
// a value left at `from`'s default is no trim and is not carried, and a
// profile without those options takes none.
void CarryTrim(const CProfile& from, CProfile& to);

} // namespace mvx
