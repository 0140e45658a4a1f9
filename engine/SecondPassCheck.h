// Tries the second pass's set-up of a two-pass run in a child process before
// the run does it. The codec library refuses a second pass whose bit rate lies
// below what the first pass's statistics allow, and on that path it frees its
// rate-control data twice and aborts the process: in the child, that abort
// costs nothing but the child.
//
// Threads: called on the main thread between the passes, when no other
// thread of the run is alive (the first pass's threads have ended).
#pragma once

#include "engine/FormatCatalog.h"
#include "engine/Settings.h"

#include <cstdint>
#include <string>

namespace mvx::engine::SecondPassCheck {

enum class Outcome {
    Opens,    // the second pass can start
    Refuses,  // its set-up fails with an error of its own (the run reports it)
    Crashes,  // its set-up ends the process: the run must not try it
};

Outcome Probe(const Settings& settings, const OutputFormat& format, const std::string& passLogPath);

// The error line of a second pass whose picture encoder refuses the first
// pass's statistics at this bit rate (0: the bit rate was chosen for the
// user), whether the refusal crashed the probe or came back as an error.
std::string TooLowLine(int64_t bitRate);

} // namespace mvx::engine::SecondPassCheck
