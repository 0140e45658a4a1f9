// The reference for the player's cost: decode a clip's first seconds as
// fast as possible and convert every picture to a BGR24 picture of a given
// size and every sound frame to 16-bit stereo, with nothing else.
#pragma once

#include <string>

namespace bench {

// False when the clip cannot be decoded.
bool BareConvertLoop(const std::string& clip, double seconds, int width, int height);

} // namespace bench
