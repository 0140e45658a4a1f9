// The target being written: a muxer on the target file (or on nothing, for
// the first pass of a two-pass run). The file is only created by
// WriteHeader, once every stream is set up, so a run that fails while
// setting up leaves nothing behind.
#pragma once

#include "engine/FormatCatalog.h"
#include "engine/FrameEncoder.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mvx::engine {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // `path` empty: encode without writing anything (first pass).
    bool Create(const OutputFormat& format, const std::string& path, std::string& error);
    bool WantsGlobalHeaders() const;
    // Adds a stream for an opened encoder; returns its index or -1.
    int AddStream(const FrameEncoder& encoder, std::string& error);
    bool WriteHeader(const std::vector<std::pair<std::string, std::string>>& metadata, bool id3v1,
                     bool id3v2, bool bitExact, std::string& error);
    // Writes one packet of stream `index`; false with `error` (disk full...).
    bool Write(AVPacket* packet, AVRational timeBase, int index, std::string& error);
    bool Finish(std::string& error);
    int64_t BytesWritten() const;
    // Whether the target file has been created.
    bool Created() const { return m_created; }

private:
    struct ContextFree { void operator()(AVFormatContext* f) const; };
    std::unique_ptr<AVFormatContext, ContextFree> m_ctx;
    std::string m_path;
    bool m_created = false;
    int64_t m_finalBytes = 0;
};

} // namespace mvx::engine
