// A libavfilter graph with one source and one sink: the engine's scaling,
// cropping, padding, frame-rate, deinterlacing, trimming and resampling.
#pragma once

#include "engine/AvFilterLibrary.h"
#include "engine/FrameFilter.h"

#include <memory>
#include <string>
#include <vector>

namespace mvx::engine {

class FilterChain : public FrameFilter {
public:
    // `sourceArgs` are the buffer or abuffer source's arguments; `filters`
    // are the filters between source and sink, in order, each in
    // libavfilter's graph syntax (none passes frames through). `frameSize`
    // > 0 makes the audio sink hand out frames of exactly that many samples
    // (the last may be shorter).
    bool Build(bool video, const std::string& sourceArgs, const std::vector<std::string>& filters,
               int frameSize, int threads, std::string& error);

    int Push(AVFrame* frame) override;
    int Close(int64_t pts) override;
    int Pull(AVFrame* frame) override;
    AVRational OutputTimeBase() const override;

private:
    struct GraphFree {
        const AvFilterLibrary* lib;
        void operator()(AVFilterGraph* g) const { lib->graphFree(&g); }
    };

    const AvFilterLibrary* m_lib = nullptr;
    std::unique_ptr<AVFilterGraph, GraphFree> m_graph{nullptr, GraphFree{nullptr}};
    AVFilterContext* m_source = nullptr;  // owned by the graph
    AVFilterContext* m_sink = nullptr;
};

} // namespace mvx::engine
