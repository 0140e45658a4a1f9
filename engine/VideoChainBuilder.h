// Builds the video stream's chain: decoder, the filters that deinterlace,
// turn upright, crop, scale, letterbox, pad and fix the frame rate, and the
// encoder with the profile's rate control and codec options.
#pragma once

#include "engine/ChainRequest.h"
#include "engine/StreamParts.h"

#include <string>

namespace mvx::engine {

class VideoChainBuilder {
public:
    static StreamParts Build(const ChainRequest& request, std::string& error);
};

} // namespace mvx::engine
