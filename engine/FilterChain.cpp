/*
 * Builds a filter graph from a named buffer source "in" and sink "out", with the caller's filters
 * joined between them, through the function table that m_lib holds. After a successful Build, Push
 * feeds source frames, Close ends the input, and Pull drains converted frames. These three and
 * OutputTimeBase dereference m_lib, so they need Build to have succeeded first.
 */
#include "engine/FilterChain.h"

#include "engine/EngineLog.h"

namespace mvx::engine {

bool FilterChain::Build(bool video, const std::string& sourceArgs, const std::vector<std::string>& filters,
                        int frameSize, int threads, std::string& error)
{
    m_lib = AvFilterLibrary::Get(error);
    if (!m_lib)
        return false;
    const AvFilterLibrary& lib = *m_lib;
    // The deleter keeps the library pointer because the graph must be freed through the same table
    // that allocated it.
    m_graph = {lib.graphAlloc(), GraphFree{m_lib}};
    if (!m_graph) {
        error = "Out of memory";
        return false;
    }
    m_graph->nb_threads = threads;
    // Sound mixed down never clips (as in the plain sound conversion).
    if (!video)
        m_graph->aresample_swr_opts = av_strdup("rematrix_maxval=1.0");
    const AVFilter* src = lib.getByName(video ? "buffer" : "abuffer");
    const AVFilter* sink = lib.getByName(video ? "buffersink" : "abuffersink");
    int rc = lib.graphCreateFilter(&m_source, src, "in", sourceArgs.c_str(), nullptr, m_graph.get());
    if (rc >= 0)
        rc = lib.graphCreateFilter(&m_sink, sink, "out", nullptr, nullptr, m_graph.get());
    if (rc < 0) {
        error = "Cannot set up the " + std::string(video ? "picture" : "sound") +
                " filters: " + EngineLog::AvError(rc);
        return false;
    }
    const auto inOutFree = [&lib](AVFilterInOut* io) { lib.inOutFree(&io); };
    using InOutPtr = std::unique_ptr<AVFilterInOut, decltype(inOutFree)>;
    InOutPtr outputs(lib.inOutAlloc(), inOutFree);
    InOutPtr inputs(lib.inOutAlloc(), inOutFree);
    if (!outputs || !inputs) {
        error = "Out of memory";
        return false;
    }
    // These endpoint labels match the graph text's implicit input and output, so the parser links
    // the chain from the source to the sink.
    outputs->name = av_strdup("in");
    outputs->filter_ctx = m_source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = m_sink;
    std::string chain;
    for (const std::string& filter : filters)
        chain += (chain.empty() ? "" : ",") + filter;
    if (chain.empty())
        chain = video ? "null" : "anull";
    // The parser may consume or replace both lists, so ownership is handed over first and whatever
    // is left is taken back by the guards.
    AVFilterInOut* in = inputs.release();
    AVFilterInOut* out = outputs.release();
    rc = lib.graphParse(m_graph.get(), chain.c_str(), &in, &out, nullptr);
    InOutPtr inGuard(in, inOutFree), outGuard(out, inOutFree);
    if (rc >= 0)
        rc = lib.graphConfig(m_graph.get(), nullptr);
    if (rc < 0) {
        error = "Cannot set up the filters \"" + chain + "\": " + EngineLog::AvError(rc);
        return false;
    }
    EngineLog::Info(std::string(video ? "Picture" : "Sound") + " filters: " + chain);
    if (!video && frameSize > 0)
        lib.sinkSetFrameSize(m_sink, static_cast<unsigned>(frameSize));
    return true;
}

int FilterChain::Push(AVFrame* frame)
{
    // The keep-reference flag makes the source take its own reference, so the caller's frame stays
    // valid and is still the caller's to unreference.
    return m_lib->sourceAddFrameFlags(m_source, frame, AV_BUFFERSRC_FLAG_KEEP_REF);
}

int FilterChain::Close(int64_t pts)
{
    // With no known end time, a null frame marks the end; otherwise closing at pts tells
    // time-based filters where the input stops.
    if (pts == AV_NOPTS_VALUE)
        return m_lib->sourceAddFrameFlags(m_source, nullptr, 0);
    return m_lib->sourceClose(m_source, pts, 0);
}

int FilterChain::Pull(AVFrame* frame) { return m_lib->sinkGetFrame(m_sink, frame); }

AVRational FilterChain::OutputTimeBase() const { return m_lib->sinkGetTimeBase(m_sink); }

} // namespace mvx::engine
