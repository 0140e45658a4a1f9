// Test helper: the generated input clips the engine tests convert, made once
// per test program in a folder that lives as long as the program.
#pragma once

#include <string>

namespace mvx::test {

// Path of a 3-second 320x240 25 fps clip of `kind` ("avi", "mp4", "mpg",
// "wav", "aac", "dat") with a 44.1 kHz stereo tone.
std::string EngineInput(const std::string& kind);

// A fresh folder for outputs, removed at the end of the program.
std::string ScratchDir();

// The threads of process `pid` (0: this process).
int ThreadCount(int pid = 0);

// This process's threads, counted again until there are `expected` or 10 s
// have passed: a thread that has just been joined can still be listed
// while it finishes leaving, for a moment that grows on a busy machine.
int SettledThreadCount(int expected);

// Starts and joins one thread and waits until it is no longer listed, so
// that a runtime that starts a helper with the first thread (a
// sanitizer's) has done so; then this process's threads.
int ThreadCountAfterAThread();

} // namespace mvx::test
