// Owning pointers for the media library's objects, each freed with its own call.
#pragma once

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

namespace mvx::engine {

// Each deleter frees the address of its own parameter copy, because the library's free calls take
// a pointer to the pointer and null it.
struct CodecContextFree { void operator()(AVCodecContext* c) const { avcodec_free_context(&c); } };
struct FrameFree { void operator()(AVFrame* f) const { av_frame_free(&f); } };
struct PacketFree { void operator()(AVPacket* p) const { av_packet_free(&p); } };
// An input context is closed rather than freed, which also releases the I/O it opened itself.
struct InputContextFree { void operator()(AVFormatContext* f) const { avformat_close_input(&f); } };
struct IoContextClose { void operator()(AVIOContext* io) const { avio_closep(&io); } };
struct DictionaryFree { void operator()(AVDictionary* d) const { av_dict_free(&d); } };

using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using InputContextPtr = std::unique_ptr<AVFormatContext, InputContextFree>;
using IoContextPtr = std::unique_ptr<AVIOContext, IoContextClose>;

// Both allocators return null on failure, and the wrapper then holds null, so callers test the
// result.
inline FramePtr MakeFrame() { return FramePtr(av_frame_alloc()); }
inline PacketPtr MakePacket() { return PacketPtr(av_packet_alloc()); }

} // namespace mvx::engine
