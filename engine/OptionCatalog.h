// Every option name the engine takes on its command line: the 137 encoder
// options a profile may carry, and the few the queue adds itself.
#pragma once

#include <string>
#include <vector>

namespace mvx::engine {

struct OptionSpec {
    const char* name;
    bool isSwitch;  // given without a value
};

namespace OptionCatalog {

// The option of this name (case-sensitive, without the leading '-'), or null.
const OptionSpec* Find(const std::string& name);

// The names of the profile options, in the order profiles carry them.
std::vector<std::string> ProfileOptionNames();

} // namespace OptionCatalog

} // namespace mvx::engine
