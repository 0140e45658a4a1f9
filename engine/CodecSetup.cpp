/*
 * Opens libavcodec decoders for the engine's input streams and builds small pieces that codec
 * setup shares: applying options, copying a channel layout and writing trim-filter text. The
 * stream overload of OpenDecoder only forwards to the parameters overload, which finds the
 * decoder, copies the parameters, sets time base and threads, attaches the picture buffers and
 * applies the options before avcodec_open2. Failures return false or null with the reason in
 * `error`.
 */
#include "engine/CodecSetup.h"

#include "engine/EngineLog.h"
#include "medialib/Decoder.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace mvx::engine::CodecSetup {

bool ApplyOptions(AVCodecContext* ctx, const std::vector<CodecOption>& options, std::string& error)
{
    for (const CodecOption& o : options) {
        // AV_OPT_SEARCH_CHILDREN lets the name reach the codec's private options as well as the
        // generic context's; `avName` is what is set, while messages show the user's `option`.
        const int rc = av_opt_set(ctx, o.avName.c_str(), o.value.c_str(), AV_OPT_SEARCH_CHILDREN);
        // Only an unknown name is forgiven and the loop goes on; any other error stops at the
        // first bad value, leaving the options before it already set.
        if (rc == AVERROR_OPTION_NOT_FOUND) {
            EngineLog::Warning("Option -" + o.option + " has no meaning for the " +
                               std::string(ctx->codec->name) + " codec; ignored");
        } else if (rc < 0) {
            error = "Invalid value \"" + o.value + "\" for option -" + o.option + ": " + EngineLog::AvError(rc);
            return false;
        }
    }
    return true;
}

CodecContextPtr OpenDecoder(const AVStream* stream, int threads,
                            const std::vector<CodecOption>& options, std::string& error,
                            PictureBuffers* buffers)
{
    return OpenDecoder(stream->codecpar, stream->time_base, threads, options, error, buffers);
}

CodecContextPtr OpenDecoder(const AVCodecParameters* parameters, AVRational timeBase, int threads,
                            const std::vector<CodecOption>& options, std::string& error,
                            PictureBuffers* buffers)
{
    // The media layer's own codecs (a DVD title set's pictures and sound)
    // decode with their libavcodec equivalents.
    const AVCodec* codec = mvx::FindLavcDecoder(parameters->codec_id);
    const char* kind = parameters->codec_type == AVMEDIA_TYPE_VIDEO ? "video" : "audio";
    if (!codec) {
        error = EngineLog::Format("No decoder for the input's %s codec %s", kind,
                                  avcodec_get_name(parameters->codec_id));
        return nullptr;
    }
    CodecContextPtr ctx(avcodec_alloc_context3(codec));
    if (!ctx || avcodec_parameters_to_context(ctx.get(), parameters) < 0) {
        error = "Out of memory";
        return nullptr;
    }
    // The parameters may carry a media-layer codec id, so the id is overwritten to match the
    // decoder actually opened.
    ctx->codec_id = codec->id;
    // Tells the decoder the units of the packet timestamps it will be fed.
    ctx->pkt_timebase = timeBase;
    ctx->thread_count = threads;
    ctx->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    // Buffers and options go in before avcodec_open2, so the opened decoder starts with them.
    if (buffers)
        buffers->Attach(ctx.get());
    if (!ApplyOptions(ctx.get(), options, error))
        return nullptr;
    const int rc = avcodec_open2(ctx.get(), codec, nullptr);
    if (rc < 0) {
        error = EngineLog::Format("Cannot decode the input's %s (%s): %s", kind, codec->name,
                                  EngineLog::AvError(rc).c_str());
        return nullptr;
    }
    return ctx;
}

int CopyNamedLayout(const AVChannelLayout& from, AVChannelLayout& to)
{
    // A layout with a channel order is copied as it is, passing back av_channel_layout_copy's
    // result; an unordered one keeps only its count, so 2 channels become the default stereo
    // layout.
    if (from.order != AV_CHANNEL_ORDER_UNSPEC)
        return av_channel_layout_copy(&to, &from);
    av_channel_layout_default(&to, from.nb_channels);
    return 0;
}

std::string TrimFilter(bool video, double start, double length)
{
    if (start <= 0 && length <= 0)
        return {};
    std::string f = video ? "trim=start=" : "atrim=start=";
    // For pictures with start 5 and length 10 this gives
    // "trim=start=5.000000:end=15.000000,setpts=PTS-5.000000/TB"; dividing by TB turns seconds
    // into stream ticks so the first kept frame lands at 0.
    f += EngineLog::Format("%.6f", start);
    if (length > 0)
        f += EngineLog::Format(":end=%.6f", start + length);
    f += video ? ",setpts=PTS-" : ",asetpts=PTS-";
    f += EngineLog::Format("%.6f/TB", start);
    return f;
}

} // namespace mvx::engine::CodecSetup
