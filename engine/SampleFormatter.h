// Converts decoded sound to the encoder's sample format, rate and channels
// with libswresample and hands it on in frames of the encoder's size, for
// conversions that need no filter graph. Timestamps count on from the first
// frame's; a change of the input's layout, format or rate mid-stream sets
// the resampler up again.
#pragma once

#include "engine/FrameFilter.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
}

#include <memory>
#include <string>
#include <vector>

namespace mvx::engine {

class SampleFormatter : public FrameFilter {
public:
    // `frameSize` > 0: frames of exactly that many samples (the last may be
    // shorter); 0: whatever has been converted.
    SampleFormatter(int rate, int channels, AVSampleFormat format, int frameSize);
    ~SampleFormatter() override;
    SampleFormatter(const SampleFormatter&) = delete;
    SampleFormatter& operator=(const SampleFormatter&) = delete;

    // Sets the resampler up for the decoder's sound; pushed timestamps are
    // in 1/`rate`. False with `error` set.
    bool Open(const AVChannelLayout& layout, AVSampleFormat format, int rate, std::string& error);

    int Push(AVFrame* frame) override;
    int Close(int64_t pts) override;
    int Pull(AVFrame* frame) override;
    AVRational OutputTimeBase() const override { return AVRational{1, m_rate}; }

private:
    struct ResamplerFree { void operator()(SwrContext* s) const { swr_free(&s); } };
    struct QueueFree { void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); } };
    struct MemoryFree { void operator()(uint8_t* p) const { av_free(p); } };

    int Configure(const AVChannelLayout& layout, AVSampleFormat format, int rate);
    bool Matches(const AVFrame& frame) const;
    // Runs the resampler on `count` samples (null input drains it) into the queue.
    int Resample(const uint8_t* const* input, int count);

    // The output.
    const int m_rate;
    AVChannelLayout m_layout{};
    const AVSampleFormat m_format;
    const int m_frameSize;
    // The input the resampler is set up for.
    AVChannelLayout m_inLayout{};
    AVSampleFormat m_inFormat = AV_SAMPLE_FMT_NONE;
    int m_inRate = 0;
    AVRational m_inTimeBase{1, 1};

    std::unique_ptr<SwrContext, ResamplerFree> m_resampler;
    std::unique_ptr<AVAudioFifo, QueueFree> m_queue;
    std::unique_ptr<uint8_t, MemoryFree> m_scratch;  // converted samples on their way to the queue
    std::vector<uint8_t*> m_scratchPlanes;
    int m_scratchSamples = 0;
    int64_t m_nextPts = AV_NOPTS_VALUE;  // output time base
    bool m_closed = false;
};

} // namespace mvx::engine
