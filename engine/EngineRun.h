// One run of the engine from its arguments to its exit code: parses and
// checks everything, converts (in two passes when asked), reports, and ends
// with the final status line.
#pragma once

#include <string>
#include <vector>

namespace mvx::engine {

class EngineRun {
public:
    // `args` without the program name. Returns the exit code: 0 when the
    // target was written completely, 1 otherwise.
    static int Run(const std::vector<std::string>& args);
};

} // namespace mvx::engine
