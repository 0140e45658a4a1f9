// The prefixes the engine puts before error and warning lines on its
// standard error stream.
#pragma once

#include <wx/string.h>

extern const wxString g_sError;    // "|Error>>> "
extern const wxString g_sWarning;  // "|Warning>>> "

// Whether `line` is the engine's warning that a stream of the target ends
// well before the length expected ("|Warning>>> The video stream #0 of the
// target ends at 7.88 s of the 20.00 s expected: ..."): the input held no
// more, and the run still succeeds.
bool IsShortStreamWarning(const wxString& line);
