// Starting the engine from one command line. The engine's full path may hold
// blanks, so it is cut off first and never split; the rest is split the way a
// shell-less command line is split: blanks separate arguments, a single or
// double quote opens an argument that runs to the same quote, and a
// backslash takes the next character literally.
#pragma once

#include <wx/string.h>

#include <vector>

// The most arguments a command line may hold (the engine path included).
constexpr size_t kQVOMaxArguments = 126;

// Splits `command` into `args`. The engine path is the text up to the first
// "/kovex" that is followed by a blank or by the end of the text; a command
// without such a path is split as a whole. A backslash at the very end stops
// the split and drops the argument under way. Returns false, with `args`
// emptied, for an empty command or one of more than kQVOMaxArguments
// arguments.
bool QVOSplitCommand(const wxString& command, std::vector<wxString>& args);

// Splits `command` and starts it without copying the calling process (a
// fork of a large GUI process costs tens of milliseconds and slows the
// process after it): standard input reads nothing, standard output and
// error go into two pipes whose reading ends are returned in `outFd` and
// `errFd` (close-on-exec, the caller's), every other descriptor is closed,
// and signals start with their default handling and none blocked. The
// child is the caller's to collect. Returns the process id, or 0 when
// nothing was started (both descriptors are then -1).
long QVOSpawn(const wxString& command, int& outFd, int& errFd);
// The same for arguments already apart (the program's path first).
long QVOSpawn(const std::vector<wxString>& args, int& outFd, int& errFd);
