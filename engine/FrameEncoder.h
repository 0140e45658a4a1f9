// An audio or video encoder as the stream chain drives it: frames in,
// packets out, in the media library's send/receive manner.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace mvx::engine {

class FrameEncoder {
public:
    virtual ~FrameEncoder() = default;
    // A null frame starts draining. Returns 0 or a negative error.
    virtual int Send(const AVFrame* frame) = 0;
    // 0 with a packet, AVERROR(EAGAIN) when more input is needed,
    // AVERROR_EOF when drained, or another negative error.
    virtual int Receive(AVPacket* packet) = 0;
    // The time base of the packets' timestamps.
    virtual AVRational TimeBase() const = 0;
    // Fills the output stream's parameters.
    virtual int FillParameters(AVCodecParameters* par) const = 0;
    // Samples per audio frame the encoder needs; 0 for any.
    virtual int FrameSize() const = 0;
    // Samples the encoder puts before the sound it is given (start-up delay).
    virtual int Delay() const { return 0; }
    // The rate-control buffer in bits; 0 when none is set.
    virtual int BufferSize() const { return 0; }
};

} // namespace mvx::engine
