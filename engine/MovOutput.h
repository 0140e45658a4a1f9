// A target of the MP4 family (mov, 3gp, mp4, psp, 3g2, kddi, docomo, ipod)
// written by our own writer in the media layer.
#pragma once

#include "engine/FfmpegPtr.h"
#include "engine/OutputSink.h"
#include "medialib/MovMuxer.h"

namespace mvx::engine {

class MovOutput : public OutputSink {
public:
    MovOutput(const std::string& mode, const std::string& path) : m_mux(mode), m_path(path) {}
    MovOutput(const MovOutput&) = delete;
    MovOutput& operator=(const MovOutput&) = delete;

    // The writer takes codec headers out of band and writes no composition
    // offsets (so no B-frames).
    bool WantsGlobalHeaders() const override { return true; }
    bool NeedsPlainFrameOrder() const override { return true; }
    bool KeepsEncoderDelay() const override { return true; }
    int AddStream(const FrameEncoder& encoder, std::string& error) override;
    bool WriteHeader(const OutputTags& tags, std::string& error) override;
    bool Write(AVPacket* packet, AVRational timeBase, int index, std::string& error) override;
    bool Finish(std::string& error) override;
    int64_t BytesWritten() const override;
    bool Created() const override { return m_created; }

private:
    bool IoError(const char* what, std::string& error) const;

    MovMuxer m_mux;
    std::string m_path;
    IoContextPtr m_io;
    bool m_created = false;
    int64_t m_finalBytes = 0;
};

} // namespace mvx::engine
