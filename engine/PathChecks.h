// Checks of the target path made before anything is written: its folder
// exists and is writable, it is not the input, and an existing target is
// only replaced when overwriting was asked for.
#pragma once

#include <string>

namespace mvx::engine::PathChecks {

bool CheckTarget(const std::string& input, const std::string& target, bool overwrite, std::string& error);

} // namespace mvx::engine::PathChecks
