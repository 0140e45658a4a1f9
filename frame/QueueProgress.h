// The arithmetic of the queue's progress and limits, kept apart from the
// windows so it can be checked on its own.
//
// Threads: pure functions, any thread.
#pragma once

#include <wx/string.h>

namespace mvx {

// Percent of a converting item: encoded seconds against the profile's length,
// or against the source's duration when the profile converts the whole
// input. 0 while nothing is encoded yet; capped at 100.
int ConvertingPercent(double encodedSeconds, double profileLengthSeconds, int itemDuration);

// Percent of an item whose resumption is pending: against the source's
// duration; 0 for a zero duration or a value beyond 100.
int ResumingPercent(double encodedSeconds, int itemDuration);

// All encoded seconds against all rows' durations.
int OverallPercent(double encodedSeconds, double totalSeconds);

} // namespace mvx
