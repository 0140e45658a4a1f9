// The "target" presets: settings that make a file for a VCD, SVCD or DVD
// player, for PAL, NTSC or film ("pal-dvd", "ntsc-vcd", "film-svcd"...).
// Options the run gives itself keep their values; the preset fills the rest.
#pragma once

#include "engine/Settings.h"

#include <string>

namespace mvx::engine::TargetPreset {

// False with `error` for an unknown preset name. Without a norm prefix the
// norm follows the input's frame rate (`sourceRate`, 0 when unknown: PAL).
bool Apply(const std::string& name, double sourceRate, Settings& settings, std::string& error);

} // namespace mvx::engine::TargetPreset
