// One stream's decoding end and chain, as the chain builders make them.
#pragma once

#include "engine/StreamChain.h"
#include "engine/StreamDecoder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace mvx::engine {

struct StreamParts {
    std::unique_ptr<StreamDecoder> decoder;
    std::unique_ptr<StreamChain> chain;
    // Run once the stream is finished with the bytes it made and the seconds
    // it covered; a text it returns is a warning for the log. May be empty.
    std::function<std::string(int64_t bytes, double seconds)> afterRun;
    explicit operator bool() const { return decoder && chain; }
};

} // namespace mvx::engine
