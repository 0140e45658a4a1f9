#include "engine/FilterChain.h"

#include "engine/EngineLog.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

namespace mvx::engine {

namespace {
struct InOutFree { void operator()(AVFilterInOut* io) const { avfilter_inout_free(&io); } };
using InOutPtr = std::unique_ptr<AVFilterInOut, InOutFree>;
}

bool FilterChain::Build(bool video, const std::string& sourceArgs, const std::string& filters,
                        int frameSize, int threads, std::string& error)
{
    m_graph.reset(avfilter_graph_alloc());
    if (!m_graph) {
        error = "Out of memory";
        return false;
    }
    m_graph->nb_threads = threads;
    const AVFilter* src = avfilter_get_by_name(video ? "buffer" : "abuffer");
    const AVFilter* sink = avfilter_get_by_name(video ? "buffersink" : "abuffersink");
    int rc = avfilter_graph_create_filter(&m_source, src, "in", sourceArgs.c_str(), nullptr, m_graph.get());
    if (rc >= 0)
        rc = avfilter_graph_create_filter(&m_sink, sink, "out", nullptr, nullptr, m_graph.get());
    if (rc < 0) {
        error = "Cannot set up the " + std::string(video ? "picture" : "sound") +
                " filters: " + EngineLog::AvError(rc);
        return false;
    }
    InOutPtr outputs(avfilter_inout_alloc());
    InOutPtr inputs(avfilter_inout_alloc());
    outputs->name = av_strdup("in");
    outputs->filter_ctx = m_source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = m_sink;
    const std::string chain = filters.empty() ? (video ? "null" : "anull") : filters;
    AVFilterInOut* in = inputs.release();
    AVFilterInOut* out = outputs.release();
    rc = avfilter_graph_parse_ptr(m_graph.get(), chain.c_str(), &in, &out, nullptr);
    InOutPtr inGuard(in), outGuard(out);
    if (rc >= 0)
        rc = avfilter_graph_config(m_graph.get(), nullptr);
    if (rc < 0) {
        error = "Cannot set up the filters \"" + chain + "\": " + EngineLog::AvError(rc);
        return false;
    }
    if (!video && frameSize > 0)
        av_buffersink_set_frame_size(m_sink, static_cast<unsigned>(frameSize));
    return true;
}

int FilterChain::Push(AVFrame* frame)
{
    return av_buffersrc_add_frame_flags(m_source, frame, AV_BUFFERSRC_FLAG_KEEP_REF);
}

int FilterChain::Close(int64_t pts)
{
    if (pts == AV_NOPTS_VALUE)
        return av_buffersrc_add_frame(m_source, nullptr);
    return av_buffersrc_close(m_source, pts, 0);
}

int FilterChain::Pull(AVFrame* frame) { return av_buffersink_get_frame(m_sink, frame); }

AVRational FilterChain::OutputTimeBase() const { return av_buffersink_get_time_base(m_sink); }

} // namespace mvx::engine
