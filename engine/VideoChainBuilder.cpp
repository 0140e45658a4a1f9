#include "engine/VideoChainBuilder.h"

#include "engine/CodecSetup.h"
#include "engine/EngineLog.h"
#include "engine/FilterChain.h"
#include "engine/PictureFormatter.h"
#include "engine/VideoEncoderOpener.h"

#include <vector>

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace mvx::engine {

namespace {

using EngineLog::Format;

bool Plausible(AVRational rate) { return rate.num > 0 && rate.den > 0 && av_q2d(rate) < 500; }

// The source's frame rate: the nominal rate. The average counts holes and
// irregular frames in, so it stands in only where the nominal rate is
// implausible or far above it (a rate guessed from the shortest step of
// irregular frames).
AVRational SourceRate(const AVStream* st)
{
    const AVRational nominal = st->r_frame_rate;
    const AVRational average = st->avg_frame_rate;
    if (Plausible(nominal) && (!Plausible(average) || av_q2d(nominal) <= 2.5 * av_q2d(average)))
        return nominal;
    if (Plausible(average))
        return average;
    return AVRational{25, 1};
}

AVRational ChooseRate(const AVCodec* codec, AVRational wanted)
{
    if (codec->supported_framerates)
        return codec->supported_framerates[av_find_nearest_q_idx(wanted, codec->supported_framerates)];
    AVRational r = wanted;
    av_reduce(&r.num, &r.den, wanted.num, wanted.den, 65535);
    return r;
}

bool ChoosePixelFormat(const AVCodec* codec, const std::string& asked, AVPixelFormat source,
                       AVPixelFormat& out, std::string& error)
{
    if (!asked.empty()) {
        out = av_get_pix_fmt(asked.c_str());
        bool ok = out != AV_PIX_FMT_NONE;
        if (ok && codec->pix_fmts) {
            ok = false;
            for (const AVPixelFormat* p = codec->pix_fmts; *p != AV_PIX_FMT_NONE; ++p)
                ok = ok || *p == out;
        }
        if (!ok) {
            error = "Invalid value \"" + asked + "\" for option -pix_fmt with the " +
                    std::string(codec->name) + " codec";
            return false;
        }
        return true;
    }
    if (!codec->pix_fmts) {
        out = source != AV_PIX_FMT_NONE ? source : AV_PIX_FMT_YUV420P;
        return true;
    }
    // Plain 4:2:0 where the codec takes it: what every player reads.
    for (const AVPixelFormat* p = codec->pix_fmts; *p != AV_PIX_FMT_NONE; ++p) {
        if (*p == AV_PIX_FMT_YUV420P || *p == AV_PIX_FMT_YUVJ420P) {
            out = *p;
            return true;
        }
    }
    out = avcodec_find_best_pix_fmt_of_list(codec->pix_fmts, source, 0, nullptr);
    if (out == AV_PIX_FMT_NONE)
        out = codec->pix_fmts[0];
    return true;
}

} // namespace

StreamParts VideoChainBuilder::Build(const ChainRequest& rq, std::string& error)
{
    const Settings& s = *rq.settings;
    const VideoSettings& v = s.video;
    const AVStream* st = rq.input->streams[rq.streamIndex];

    const std::string codecName = v.codec.empty() ? rq.format->videoCodec : v.codec;
    const EncoderChoice choice = FormatCatalog::FindEncoder(codecName);
    if (!choice.codec || choice.codec->type != AVMEDIA_TYPE_VIDEO) {
        error = "Unknown or unavailable video codec \"" + codecName + "\"";
        return {};
    }
    const AVCodec* codec = choice.codec;

    CodecContextPtr decoder = CodecSetup::OpenDecoder(st, rq.threads.PictureDecoder(), v.decoderOptions, error);
    if (!decoder)
        return {};
    const int srcW = decoder->width, srcH = decoder->height;
    if (srcW <= 0 || srcH <= 0) {
        error = "The input's video has no picture size";
        return {};
    }
    const int cropW = srcW - v.cropLeft - v.cropRight;
    const int cropH = srcH - v.cropTop - v.cropBottom;
    const bool cropped = cropW != srcW || cropH != srcH;
    if (cropped && (cropW < 2 || cropH < 2)) {
        error = Format("Cropping leaves no picture of the %dx%d input", srcW, srcH);
        return {};
    }
    const int outW = v.width > 0 ? v.width : cropW;
    const int outH = v.height > 0 ? v.height : cropH;
    if (outW < 2 || outH < 2) {
        error = Format("The input's picture (%dx%d) is too small to convert; choose a picture size (option -s)",
                       srcW, srcH);
        return {};
    }
    const int fullW = outW + v.padLeft + v.padRight;
    const int fullH = outH + v.padTop + v.padBottom;

    AVRational srcSar = st->sample_aspect_ratio.num > 0 ? st->sample_aspect_ratio : decoder->sample_aspect_ratio;
    if (srcSar.num <= 0 || srcSar.den <= 0)
        srcSar = AVRational{1, 1};
    AVRational dar = v.aspect.num > 0 ? v.aspect : av_mul_q(srcSar, AVRational{cropW, cropH});
    AVRational sar = av_mul_q(dar, AVRational{outH, outW});
    av_reduce(&sar.num, &sar.den, sar.num, sar.den, 65535);

    const AVRational rate = ChooseRate(codec, v.frameRate.num > 0 ? v.frameRate : SourceRate(st));
    AVPixelFormat pixFmt = AV_PIX_FMT_NONE;
    if (!ChoosePixelFormat(codec, v.pixFmt, decoder->pix_fmt, pixFmt, error))
        return {};

    // Interlaced pictures stay interlaced where the target codes fields at a
    // height that keeps them apart (MPEG-2 at DVD size): they are scaled
    // field by field and flagged. Scaled for any other target, they are
    // deinterlaced first: scaling mixes the two fields' lines into combs.
    const AVFieldOrder fields = decoder->field_order != AV_FIELD_UNKNOWN ? decoder->field_order
                                                                          : st->codecpar->field_order;
    const bool interlaced = fields == AV_FIELD_TT || fields == AV_FIELD_BB || fields == AV_FIELD_TB ||
                            fields == AV_FIELD_BT;
    const bool keepFields = interlaced && !v.deinterlace && codec->id == AV_CODEC_ID_MPEG2VIDEO && outH >= 480;
    const bool resized = outW != cropW || outH != cropH;
    const bool deinterlace = v.deinterlace || (interlaced && resized && !keepFields);
    const VideoShape shape{fullW, fullH, sar, rate, pixFmt, keepFields ? fields : AV_FIELD_PROGRESSIVE};
    std::unique_ptr<FrameEncoder> encoder = VideoEncoderOpener::Open(rq, codec, shape, error);
    if (!encoder)
        return {};

    // The filters, in the order the picture goes through them.
    std::vector<std::string> f;
    const std::string trim = CodecSetup::TrimFilter(true, s.start, s.length);
    if (!trim.empty())
        f.push_back(trim);
    if (deinterlace)
        f.push_back("yadif");
    if (cropW != srcW || cropH != srcH)
        f.push_back(Format("crop=%d:%d:%d:%d", cropW, cropH, v.cropLeft, v.cropTop));
    if (outW != cropW || outH != cropH)
        f.push_back(Format("scale=%d:%d:flags=bicubic%s", outW, outH, keepFields ? ":interl=1" : ""));
    // Filters that would change nothing are left out: every frame passes
    // each filter of the chain.
    const bool reshaped = cropW != srcW || cropH != srcH || outW != cropW || outH != cropH;
    if (reshaped || av_cmp_q(sar, srcSar) != 0)
        f.push_back(Format("setsar=%d/%d", sar.num, sar.den));
    if (fullW != outW || fullH != outH)
        f.push_back(Format("pad=%d:%d:%d:%d:color=%s", fullW, fullH, v.padLeft, v.padTop, v.padColour.c_str()));
    if (v.topFieldFirst >= 0)
        f.push_back(v.topFieldFirst ? "setfield=tff" : "setfield=bff");
    const AVRational tb = st->time_base;
    std::unique_ptr<FrameFilter> filters;
    if (f.empty()) {
        // Nothing to reshape: pictures go to the encoder as they are, or
        // through a plain pixel-format conversion.
        filters = std::make_unique<PictureFormatter>(srcW, srcH, pixFmt, tb);
    } else {
        f.push_back(std::string("format=") + av_get_pix_fmt_name(pixFmt));
        const AVPixelFormat srcFmt = decoder->pix_fmt != AV_PIX_FMT_NONE ? decoder->pix_fmt : AV_PIX_FMT_YUV420P;
        const std::string source = Format("video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d", srcW,
                                          srcH, srcFmt, tb.num, tb.den, srcSar.num, srcSar.den);
        auto graph = std::make_unique<FilterChain>();
        if (!graph->Build(true, source, f, 0, rq.threads.PictureEncoder(codec), error))
            return {};
        filters = std::move(graph);
    }

    const StreamChain::Timing timing = StreamChain::TimingFor(s, rq.input, st, tb);
    StreamParts parts;
    parts.chain = std::make_unique<StreamChain>(AVMEDIA_TYPE_VIDEO, std::move(filters), std::move(encoder), timing,
                                                v.maxFrames);
    parts.decoder = std::make_unique<StreamDecoder>(std::move(decoder), timing);
    return parts;
}

} // namespace mvx::engine
