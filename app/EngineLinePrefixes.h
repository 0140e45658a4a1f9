// The prefixes the engine puts before error and warning lines on its
// standard error stream.
#pragma once

#include <wx/string.h>

extern const wxString g_sError;    // "|Error>>> "
extern const wxString g_sWarning;  // "|Warning>>> "
