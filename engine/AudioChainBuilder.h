// Builds the audio stream's chain: decoder, the filters that trim and
// resample to the rate, channels and sample format the encoder takes, and the
// encoder (the media library's, or our AMR-NB encoder).
#pragma once

#include "engine/ChainRequest.h"
#include "engine/StreamParts.h"

#include <string>

namespace mvx::engine {

class AudioChainBuilder {
public:
    static StreamParts Build(const ChainRequest& request, std::string& error);
};

} // namespace mvx::engine
