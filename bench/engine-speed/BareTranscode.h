// The benchmark's reference: the plainest decode-encode loop with the same
// codecs and settings as the engine's run (H.264/AAC in, MPEG-4 at 2000
// kbit/s with a 12-picture GOP and MP2 at 128 kbit/s out, into AVI).
#pragma once

#include <string>

namespace bench {

// Returns 0 on success.
int BareTranscode(const std::string& input, const std::string& output);

} // namespace bench
