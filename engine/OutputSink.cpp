/*
 * Make chooses the sink. A target path together with a format that names a writer mode gets
 * MovOutput, built without touching the file. Everything else, including every first pass, gets
 * LibOutput, which is created at once; if that fails, Make returns null with the error.
 */
#include "engine/OutputSink.h"

#include "engine/EngineLog.h"
#include "engine/LibOutput.h"
#include "engine/MovOutput.h"

#include <cerrno>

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

std::string OutputSink::WriteErrorText(int err, const char* doing, const std::string& path)
{
    if (err == AVERROR(ENOSPC))
        return "Disk full while writing the target " + path;
    return std::string("Cannot ") + doing + " the target " + path + ": " + EngineLog::AvError(err);
}

} // namespace mvx::engine
