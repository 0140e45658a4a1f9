// Probes a file in a process of its own: the probe program (the bundle's
// "mediaprobe", beside the engine) opens the file and writes its probe
// record, so that whatever the file does to the reading libraries (a crash,
// an abort, a hang) ends that process and never this one.
//
// Threads: any thread; each call starts, reads and collects its own child.
// Its `stop` flag may be set from any other thread.
#pragma once

#include "frame/_QVOFileInfo.h"

#include <atomic>

namespace mvx {

// The probe program's file name in the bundle's executable folder.
extern const char kProbeProgramName[];

// How long a probe may take before its process is killed.
constexpr int kChildProbeTimeLimitMs = 20000;

// Runs `program` on `path` and waits at most `timeLimitMs` for its record.
// True when the file opened: `info` then holds its probe. False when it did
// not, or the program did not answer with a whole record (it could not
// start, was ended by a signal, took too long, was stopped); `failure` then
// says why in a sentence for the log (the program's own last error line
// when it gave one). When `stop` (may be null) is set from another thread,
// the program is ended and collected within a moment.
bool ProbeInChild(const wxString& program, const wxString& path, int timeLimitMs, _QVOFileInfo& info,
                  wxString& failure, const std::atomic<bool>* stop = nullptr);

} // namespace mvx
