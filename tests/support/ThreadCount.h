// Counting a process's threads, for tests that check nothing outlives its
// owner.
#pragma once

namespace mvx::test {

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
