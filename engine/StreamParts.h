// One stream's decoding end and chain, as the chain builders make them.
#pragma once

#include "engine/StreamChain.h"
#include "engine/StreamDecoder.h"

#include <memory>

namespace mvx::engine {

struct StreamParts {
    std::unique_ptr<StreamDecoder> decoder;
    std::unique_ptr<StreamChain> chain;
    explicit operator bool() const { return decoder && chain; }
};

} // namespace mvx::engine
