// preferences.ini: the list of profile files the profile panel offers, one
// file name (the part of the path after its last '/') per line, UTF-8, LF
// line endings. A missing file or a file without lines means every profile.
// Lines are compared exactly: no trimming, case-sensitive.
//
// Every read and write of the file goes through here, so where the file
// lives can change in one place.
//
// Threads: GUI thread only.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

namespace mvx {

// The file's path: the bundle's Resources folder + "/preferences.ini".
wxString ProfileWhitelistPath();

// Fills `lines` with every line of the file, untrimmed. False, with `lines`
// untouched, when there is no file to read.
bool ReadProfileWhitelist(wxArrayString& lines);

// Replaces the whole file with `lines` (creating it when missing). False
// when it could not be written.
bool WriteProfileWhitelist(const wxArrayString& lines);

// The file-name part of a profile path, as the list names it.
wxString ProfileFileName(const wxString& path);

} // namespace mvx
