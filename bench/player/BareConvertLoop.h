// The reference for the player's cost: decode a clip's first seconds and
// convert every picture to a BGR24 picture of a given size and every sound
// frame to 16-bit stereo, with nothing else; as fast as possible, or held
// to the clip's own pace (each picture no earlier than its time from the
// start), as a player must go.
#pragma once

#include <string>

namespace bench {

enum class Pace { FullSpeed, ClipTime };

// False when the clip cannot be decoded.
bool BareConvertLoop(const std::string& clip, double seconds, int width, int height, Pace pace);

} // namespace bench
