// Runs a program of the build (the engine, the fixture generator) as a
// child process and times it, for the benchmarks that compare the engine's
// runs side by side.
#pragma once

#include <string>
#include <vector>

namespace mvx::bench {

// Runs `args` (the program's path first) with its error output dropped.
// With `untilProgress`, stops it with SIGTERM at its first progress line and
// gives the seconds up to that line (negative when none came); else the
// seconds it ran, negative when it could not run or did not end with 0.
double TimedRun(std::vector<std::string> args, bool untilProgress = false);

} // namespace mvx::bench
