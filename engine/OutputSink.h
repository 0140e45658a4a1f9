// Where a run's packets go: a libavformat muxer (LibOutput) or our
// MP4-family writer (MovOutput). The target file is only created by
// WriteHeader, once every stream is set up, so a run that fails while setting
// up leaves nothing behind.
#pragma once

#include "engine/FormatCatalog.h"
#include "engine/FrameEncoder.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mvx::engine {

struct OutputTags {
    std::vector<std::pair<std::string, std::string>> metadata;  // library key names
    bool id3v1 = false;
    bool id3v2 = false;
    bool bitExact = false;
};

class OutputSink {
public:
    virtual ~OutputSink() = default;

    // The sink for `format`; `path` empty: encode without writing (first pass).
    static std::unique_ptr<OutputSink> Make(const OutputFormat& format, const std::string& path,
                                            std::string& error);

    virtual bool WantsGlobalHeaders() const = 0;
    // Whether every video sample must last exactly one frame (no B-frames).
    virtual bool NeedsPlainFrameOrder() const = 0;
    // Whether the target keeps the sound encoder's start-up delay apart (an
    // edit list), so that the delay does not move the sound late.
    virtual bool KeepsEncoderDelay() const = 0;
    // Adds a stream for an opened encoder; returns its index or -1.
    virtual int AddStream(const FrameEncoder& encoder, std::string& error) = 0;
    virtual bool WriteHeader(const OutputTags& tags, std::string& error) = 0;
    // Writes one packet of stream `index`; false with `error` (disk full...).
    virtual bool Write(AVPacket* packet, AVRational timeBase, int index, std::string& error) = 0;
    virtual bool Finish(std::string& error) = 0;
    virtual int64_t BytesWritten() const = 0;
    // Whether the target file has been created.
    virtual bool Created() const = 0;

    // The error line of a failed write (`doing` is "write" or "finish");
    // a full disk reads the same whatever the writer.
    static std::string WriteErrorText(int err, const char* doing, const std::string& path);
};

} // namespace mvx::engine
