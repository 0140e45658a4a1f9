// The benchmark's second reference: the MPEG-4 encoder alone, as the MP4
// job opens it, on the clip's pictures decoded beforehand. The pictures are
// decoded a few at a time and only their encoding is timed, so the memory
// stays small and the figure is the encoder's own rate.
#pragma once

#include <string>

namespace bench {

struct EncoderRate {
    long frames = 0;
    double seconds = 0;  // spent encoding
};

// False when the clip cannot be read or the encoder opened.
bool EncoderAlone(const std::string& clip, EncoderRate& rate);

} // namespace bench
