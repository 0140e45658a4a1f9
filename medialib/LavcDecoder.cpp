/*
 * Picks between decoders from the format registry's plugins and the media library's own decoders.
 * Open builds an opened library decoder from stream parameters and options. FindDecoderName and
 * OpenDecoder look at the plugins first, while FindLavcDecoder looks at the library first.
 */
#include "medialib/LavcDecoder.h"

#include "medialib/FormatRegistry.h"

namespace mvx {

std::unique_ptr<LavcDecoder> LavcDecoder::Open(const AVCodecParameters* params,
                                               const DecoderOptions& options)
{
    const AVCodec* codec = avcodec_find_decoder(params->codec_id);
    if (!codec)
        return nullptr;
    ContextPtr ctx(avcodec_alloc_context3(codec));
    if (!ctx || avcodec_parameters_to_context(ctx.get(), params) < 0)
        return nullptr;
    // The options are set before avcodec_open2 because opening reads them.
    ctx->thread_count = options.threadCount;
    ctx->workaround_bugs = options.workaroundBugs;
    ctx->debug = options.debug;
    if (avcodec_open2(ctx.get(), codec, nullptr) < 0)
        return nullptr;
    return std::unique_ptr<LavcDecoder>(new LavcDecoder(std::move(ctx)));
}

const char* FindDecoderName(AVCodecID id)
{
    if (const DecoderPlugin* plugin = FormatRegistry::Get().FindDecoder(id))
        return plugin->name;
    const AVCodec* codec = avcodec_find_decoder(id);
    return codec ? codec->name : nullptr;
}

const AVCodec* FindLavcDecoder(AVCodecID id)
{
    // A plugin only counts here through its lavcEquivalent, so a plugin whose equivalent the
    // library lacks gives null.
    if (const AVCodec* codec = avcodec_find_decoder(id))
        return codec;
    const DecoderPlugin* plugin = FormatRegistry::Get().FindDecoder(id);
    return plugin ? avcodec_find_decoder(plugin->lavcEquivalent) : nullptr;
}

std::unique_ptr<Decoder> OpenDecoder(const AVCodecParameters* params, const DecoderOptions& options)
{
    // A plugin wins over a library decoder for the same id. The options are used only on the
    // library path.
    if (const DecoderPlugin* plugin = FormatRegistry::Get().FindDecoder(params->codec_id))
        return plugin->create(params);
    return LavcDecoder::Open(params, options);
}

} // namespace mvx
