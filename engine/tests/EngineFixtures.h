// Test helper: the generated input clips the engine tests convert, made once
// per test program in a folder that lives as long as the program.
#pragma once

#include "tests/support/ThreadCount.h"

#include <string>

struct _QVOFileInfo;

namespace mvx::test {

// Path of a 3-second 320x240 25 fps clip of `kind` ("avi", "mp4", "mpg",
// "wav", "aac", "dat") with a 44.1 kHz stereo tone.
std::string EngineInput(const std::string& kind);

// A fresh folder for outputs, removed at the end of the program.
std::string ScratchDir();

// The length in seconds the queue lists for `path` (its probe), or -1 when
// the probe cannot open it.
double ListedSeconds(const std::string& path);
// The length a probe record lists, in seconds.
double ListedSeconds(const _QVOFileInfo& info);

} // namespace mvx::test
