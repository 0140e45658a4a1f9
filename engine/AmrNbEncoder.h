// AMR-NB encoding with the opencore library, which the media library of this
// platform cannot do itself: 8000 Hz mono 16-bit frames of 160 samples in,
// one storage-format frame per packet out.
#pragma once

#include "engine/FrameEncoder.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace mvx::engine {

class AmrNbEncoder : public FrameEncoder {
public:
    static constexpr int kSampleRate = 8000;
    static constexpr int kFrameSamples = 160;

    // The mode nearest below `bitRate` (bits per second), at least 4750.
    explicit AmrNbEncoder(int64_t bitRate);
    ~AmrNbEncoder() override;
    AmrNbEncoder(const AmrNbEncoder&) = delete;
    AmrNbEncoder& operator=(const AmrNbEncoder&) = delete;

    bool IsOpen() const { return m_state != nullptr; }
    int BitRate() const;

    int Send(const AVFrame* frame) override;
    int Receive(AVPacket* packet) override;
    AVRational TimeBase() const override { return AVRational{1, kSampleRate}; }
    int FillParameters(AVCodecParameters* par) const override;
    int FrameSize() const override { return kFrameSamples; }

private:
    struct Encoded {
        std::vector<uint8_t> data;
        int64_t pts;
    };
    void* m_state = nullptr;
    int m_mode = 0;
    bool m_draining = false;
    int64_t m_nextPts = 0;
    std::deque<Encoded> m_ready;
};

} // namespace mvx::engine
