// Where a settings file shipped in the bundle is read and written. A bundle
// installed for all users cannot be written by them: their changes then go
// to a per-user copy in the XDG config folder, made from the shipped file on
// the first write, and read from there afterwards. A bundle that can be
// written keeps its settings inside itself.
//
// Threads: GUI thread only (like every settings access).
#pragma once

#include <wx/string.h>

namespace mvx {

// $XDG_CONFIG_HOME/<appName>, or $HOME/.config/<appName> when XDG_CONFIG_HOME
// is unset, empty or relative.
wxString UserConfigDir(const wxString& appName);

// True when `file` can be replaced: its folder takes new files, and the file
// is missing or writable.
bool CanReplaceFile(const wxString& file);

// The file to read the settings of `shipped` from: the per-user copy when
// the shipped file's folder exists but cannot be written and a copy exists,
// else `shipped`.
wxString SettingsFileToRead(const wxString& shipped, const wxString& appName);

// The file to write the settings of `shipped` to: the per-user copy (made
// from the shipped file when missing) when the shipped file's folder exists
// but cannot be written, else `shipped`.
wxString SettingsFileToWrite(const wxString& shipped, const wxString& appName);

} // namespace mvx
