// The decoder interface of the media layer. A stream is decoded either by a
// libavcodec decoder (LavcDecoder) or by one of our own pass-through decoders,
// which a reader registers as a DecoderPlugin (the DVD input's "ifo_v" and
// "ifo_a" hand its packets on unchanged). Callers find and open decoders only
// through OpenDecoder()/FindDecoderName(), so both kinds serve everywhere.
//
// Threads: a Decoder is used by one thread at a time.
#pragma once

#include <memory>

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/avutil.h>
}

struct AVCodec;
struct AVCodecParameters;
struct AVFrame;
struct AVPacket;

namespace mvx {

class Decoder {
public:
    virtual ~Decoder() = default;
    virtual const char* Name() const = 0;
    // libavcodec's send/receive contract: SendPacket returns 0 or a negative
    // error (AVERROR(EAGAIN) when frames must be received first; a null
    // packet starts draining); ReceiveFrame returns 0 with a frame,
    // AVERROR(EAGAIN) when it needs input, AVERROR_EOF when drained.
    virtual int SendPacket(const AVPacket* packet) = 0;
    virtual int ReceiveFrame(AVFrame* frame) = 0;
    // Drops buffered input and output (after a seek).
    virtual void Flush() = 0;
};

// One of our own decoders, found before libavcodec's for its codec id.
struct DecoderPlugin {
    const char* name;
    AVMediaType type;
    AVCodecID id;
    std::unique_ptr<Decoder> (*create)(const AVCodecParameters* params);
    // libavcodec's codec that turns these packets into the same frames, for
    // callers that are built on libavcodec's codec contexts (the engine).
    AVCodecID lavcEquivalent;
};

struct DecoderOptions {
    int threadCount = 1;
    int workaroundBugs = 1;   // FF_BUG_AUTODETECT
    int debug = 0;
};

// The decoder name for `id`: a registered plug-in's, else libavcodec's
// decoder's; null when neither exists.
const char* FindDecoderName(AVCodecID id);

// libavcodec's decoder for `id`, or for a plug-in's codec id the decoder of
// its libavcodec equivalent; null when there is none. A caller that opens a
// codec context with it sets the context's codec id to the decoder's.
const AVCodec* FindLavcDecoder(AVCodecID id);

// Opens a decoder for a stream's parameters: a registered plug-in when one
// serves the codec id, else libavcodec's. Null when there is none or it
// cannot be opened.
std::unique_ptr<Decoder> OpenDecoder(const AVCodecParameters* params,
                                     const DecoderOptions& options = {});

} // namespace mvx
