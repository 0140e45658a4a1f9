// Test helper for the mutation tests: judges one engine run on a damaged
// input, and runs the queue's probe program on it.
#pragma once

#include "engine/tests/KovexProcess.h"

#include <string>

namespace mvx::test {

// What went wrong with one engine run (`ended`: it ended within the
// guard) that was to write `target`, or nothing: a run ends with a readable
// target or a clear error line and no target, without a sanitizer report,
// a signal or memory beyond `memoryLimitKb`.
std::string JudgeRun(const KovexResult& r, bool ended, const std::string& target, long memoryLimitKb);

// What went wrong with the queue's probe program on `input` (its output
// goes to the file `output`), or nothing: it answers within `guardMs`
// without a sanitizer report.
std::string ProbeFailure(const std::string& input, const std::string& output, int guardMs);

} // namespace mvx::test
