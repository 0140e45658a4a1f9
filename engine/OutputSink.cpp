#include "engine/OutputSink.h"

#include "engine/LibOutput.h"
#include "engine/MovOutput.h"

namespace mvx::engine {

std::unique_ptr<OutputSink> OutputSink::Make(const OutputFormat& format, const std::string& path,
                                             std::string& error)
{
    if (!path.empty() && !format.writerMode.empty())
        return std::make_unique<MovOutput>(format.writerMode, path);
    auto lib = std::make_unique<LibOutput>();
    if (!lib->Create(format, path, error))
        return nullptr;
    return lib;
}

} // namespace mvx::engine
