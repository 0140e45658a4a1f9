// The media library's filter graphs, loaded on first use. libavfilter pulls
// in dozens of shared libraries (speech, fonts, audio plug-ins, GPU back
// ends) whose loading and relocation would add tens of milliseconds to every
// engine start; conversions that only re-encode never need them.
//
// Threads: Get() may be called from any thread; the library is loaded once
// (static initialisation) and its table is read-only afterwards. It stays
// loaded for the life of the process: filter threads may still be parked in
// its code while the process exits.
#pragma once

#include <string>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

// Each call as (member, library function); one list serves the members and
// their lookup.
#define MVX_AVFILTER_CALLS(X)                                                   \
    X(graphAlloc, avfilter_graph_alloc)                                         \
    X(graphFree, avfilter_graph_free)                                           \
    X(getByName, avfilter_get_by_name)                                          \
    X(graphCreateFilter, avfilter_graph_create_filter)                          \
    X(inOutAlloc, avfilter_inout_alloc)                                         \
    X(inOutFree, avfilter_inout_free)                                           \
    X(graphParse, avfilter_graph_parse_ptr)                                     \
    X(graphConfig, avfilter_graph_config)                                       \
    X(sourceAddFrameFlags, av_buffersrc_add_frame_flags)                        \
    X(sourceClose, av_buffersrc_close)                                          \
    X(sinkGetFrame, av_buffersink_get_frame)                                    \
    X(sinkSetFrameSize, av_buffersink_set_frame_size)                           \
    X(sinkGetTimeBase, av_buffersink_get_time_base)

namespace mvx::engine {

class AvFilterLibrary {
public:
    // The loaded library, or null with `error` saying why it cannot be used.
    static const AvFilterLibrary* Get(std::string& error);

    AvFilterLibrary(const AvFilterLibrary&) = delete;
    AvFilterLibrary& operator=(const AvFilterLibrary&) = delete;

    // The calls the engine makes, with the library's own signatures.
#define MVX_AVFILTER_MEMBER(member, function) decltype(&function) member = nullptr;
    MVX_AVFILTER_CALLS(MVX_AVFILTER_MEMBER)
#undef MVX_AVFILTER_MEMBER

private:
    AvFilterLibrary() = default;
    bool Load(std::string& error);
};

} // namespace mvx::engine
