// Brings decoded sound of another sample rate, channel layout or sample
// format than a chain was built for (a recording joined from parts made at
// other settings, a broadcast that switches from stereo to mono) to the
// chain's own, so that the chain counts every part's time in its own rate
// and its filters see one shape throughout. Sound already in the chain's
// shape passes untouched.
//
// Threads: used by one thread at a time (the stream's decoding thread).
#pragma once

#include "engine/FfmpegPtr.h"

#include <functional>
#include <memory>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace mvx::engine {

class SoundReshaper {
public:
    // Receives each frame in the chain's shape (the reference is the
    // receiver's to take); false stops.
    using Sink = std::function<bool(AVFrame* frame)>;

    // The chain's shape; timestamps count in 1/`rate`.
    SoundReshaper(int rate, const AVChannelLayout& layout, AVSampleFormat format);
    ~SoundReshaper();
    SoundReshaper(const SoundReshaper&) = delete;
    SoundReshaper& operator=(const SoundReshaper&) = delete;

    // Takes one decoded frame, stamped in 1/rate; a negative error when its
    // sound cannot be converted, else 0, or 1 when the sink refused a frame.
    int Take(AVFrame* frame, const Sink& sink);
    // Hands on what the resampler still holds (at the end of the input).
    int Flush(const Sink& sink) { return Drain(sink); }

private:
    struct ResamplerFree { void operator()(SwrContext* s) const { swr_free(&s); } };

    bool InShape(const AVFrame& frame) const;
    bool MatchesResampler(const AVFrame& frame) const;
    int Configure(const AVFrame& frame);
    // Converts `count` samples (none: drains) into a frame for the sink;
    // `produced` is how many samples it held.
    int Convert(const uint8_t* const* input, int count, int64_t pts, const Sink& sink, int& produced);
    int Drain(const Sink& sink);

    const int m_rate;
    AVChannelLayout m_layout{};
    const AVSampleFormat m_format;
    // The input shape the resampler is set up for.
    std::unique_ptr<SwrContext, ResamplerFree> m_resampler;
    AVChannelLayout m_inLayout{};
    AVSampleFormat m_inFormat = AV_SAMPLE_FMT_NONE;
    int m_inRate = 0;
    int64_t m_nextPts = AV_NOPTS_VALUE;  // where the resampler's output goes on
};

} // namespace mvx::engine
