// Turns a parsed command line into Settings: reads and checks every value,
// writes one warning for each option that no longer means anything, and
// refuses values it cannot use.
#pragma once

#include "engine/CommandLine.h"
#include "engine/Settings.h"

#include <string>

namespace mvx::engine {

class SettingsBuilder {
public:
    // False with `error` naming the option and its value when one cannot be used.
    static bool Build(const CommandLine& line, Settings& settings, std::string& error);
};

} // namespace mvx::engine
