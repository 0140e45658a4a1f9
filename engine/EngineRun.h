// One run of the engine from its arguments to its exit code: parses and
// checks everything, converts (in two passes when asked) and reports. The
// final status line is the media layer's safe_exit, which main calls with
// the code.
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
