// A libavfilter graph with one source and one sink: the engine's scaling,
// cropping, padding, frame-rate, deinterlacing, trimming and resampling.
#pragma once

#include "engine/FfmpegPtr.h"

#include <string>

namespace mvx::engine {

class FilterChain {
public:
    // `sourceArgs` are the buffer or abuffer source's arguments; `filters`
    // is the chain between source and sink in libavfilter's graph syntax
    // (empty passes frames through). `frameSize` > 0 makes the audio sink
    // hand out frames of exactly that many samples (the last may be shorter).
    bool Build(bool video, const std::string& sourceArgs, const std::string& filters,
               int frameSize, int threads, std::string& error);

    // Gives a frame to the graph; null marks the end of input.
    int Push(AVFrame* frame);
    // Ends the input at `pts` (source time base; AV_NOPTS_VALUE: unknown).
    int Close(int64_t pts);
    // 0 with a frame, AVERROR(EAGAIN) or AVERROR_EOF.
    int Pull(AVFrame* frame);
    AVRational OutputTimeBase() const;

private:
    FilterGraphPtr m_graph;
    AVFilterContext* m_source = nullptr;  // owned by the graph
    AVFilterContext* m_sink = nullptr;
};

} // namespace mvx::engine
