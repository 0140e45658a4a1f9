// The media layer's fatal exit, and the form its fatal points take in the GUI.
//
// In the engine process a fatal point ends the process with its final status
// line; in the GUI process it must never end anything, so the failing read or
// write returns an error instead. The mode is process-wide: the engine calls
// SetFatalExits(true) once at start; everyone else keeps the default (false).
//
// Threads: the mode is an atomic flag; any thread may meet a fatal point.
#pragma once

namespace mvx {

// Writes "kovex success.\n" (code 0) or "kovex failed.\n" (any other code) to
// the standard error stream and ends the process with `code` as exit status
// (-1 gives 255).
[[noreturn]] void safe_exit(int code);

void SetFatalExits(bool exitProcess);
bool FatalExits();

// A fatal point of the media layer: in an engine process (fatal exits on)
// this does not return; otherwise it returns kMediaErrUnknown (-1) for the
// failing routine to hand back to its caller.
int MediaFatal();

} // namespace mvx
