// A target written by one of libavformat's muxers (or by its null muxer, for
// the first pass of a two-pass run).
#pragma once

#include "engine/OutputSink.h"

namespace mvx::engine {

class LibOutput : public OutputSink {
public:
    LibOutput() = default;
    ~LibOutput() override;
    LibOutput(const LibOutput&) = delete;
    LibOutput& operator=(const LibOutput&) = delete;

    // `path` empty: encode without writing anything (first pass).
    bool Create(const OutputFormat& format, const std::string& path, std::string& error);
    bool WantsGlobalHeaders() const override;
    bool NeedsPlainFrameOrder() const override { return false; }
    // The library's muxers of our formats move every stream later by a
    // negative start (or cannot store one at all).
    bool KeepsEncoderDelay() const override { return false; }
    int AddStream(const FrameEncoder& encoder, std::string& error) override;
    bool WriteHeader(const OutputTags& tags, std::string& error) override;
    bool Write(AVPacket* packet, AVRational timeBase, int index, std::string& error) override;
    bool Finish(std::string& error) override;
    int64_t BytesWritten() const override;
    bool Created() const override { return m_created; }

private:
    struct ContextFree { void operator()(AVFormatContext* f) const; };
    std::unique_ptr<AVFormatContext, ContextFree> m_ctx;
    std::string m_path;
    int64_t m_muxRate = 0;
    bool m_created = false;
    int64_t m_finalBytes = 0;
};

} // namespace mvx::engine
