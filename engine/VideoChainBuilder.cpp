#include "engine/VideoChainBuilder.h"

#include "engine/CodecSetup.h"
#include "engine/EngineLog.h"
#include "engine/LibEncoder.h"
#include "engine/ValueParsers.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace mvx::engine {

namespace {

using EngineLog::Format;

AVRational SourceRate(const AVStream* st)
{
    if (st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 && av_q2d(st->avg_frame_rate) < 500)
        return st->avg_frame_rate;
    if (st->r_frame_rate.num > 0 && st->r_frame_rate.den > 0 && av_q2d(st->r_frame_rate) < 500)
        return st->r_frame_rate;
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

int64_t AutoBitRate(const AVFormatContext* in, const AVStream* st, int width, int height, AVRational rate)
{
    if (st->codecpar->bit_rate > 0)
        return st->codecpar->bit_rate;
    if (in->bit_rate > 0) {
        int64_t others = 0;
        for (unsigned i = 0; i < in->nb_streams; ++i)
            if (in->streams[i] != st)
                others += in->streams[i]->codecpar->bit_rate;
        if (in->bit_rate - others > 0)
            return in->bit_rate - others;
    }
    const double estimate = width * static_cast<double>(height) * av_q2d(rate) * 0.15;
    return std::clamp<int64_t>(static_cast<int64_t>(estimate), 300000, 8000000);
}

bool ParseMatrix(const std::string& text, uint16_t** out)
{
    std::vector<int> values;
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ',')) {
        long v = 0;
        if (!ValueParsers::Integer(item, 1, 255, v))
            return false;
        values.push_back(static_cast<int>(v));
    }
    if (values.size() != 64)
        return false;
    *out = static_cast<uint16_t*>(av_malloc(64 * sizeof(uint16_t)));
    for (int i = 0; i < 64; ++i)
        (*out)[i] = static_cast<uint16_t>(values[i]);
    return true;
}

// "start,end,q/start,end,q": frames start..end with quantiser q, or with a
// quality factor of -q/100 when q is negative.
bool ParseRcOverride(const std::string& text, AVCodecContext* ctx)
{
    std::vector<RcOverride> items;
    std::stringstream ss(text);
    std::string part;
    while (std::getline(ss, part, '/')) {
        int start = 0, end = 0, q = 0;
        if (std::sscanf(part.c_str(), "%d,%d,%d", &start, &end, &q) != 3 || start < 0 || end < start)
            return false;
        RcOverride o{};
        o.start_frame = start;
        o.end_frame = end;
        if (q > 0) {
            o.qscale = q;
            o.quality_factor = 1.0f;
        } else {
            o.qscale = 0;
            o.quality_factor = -q / 100.0f;
        }
        items.push_back(o);
    }
    if (items.empty())
        return false;
    ctx->rc_override = static_cast<RcOverride*>(av_malloc_array(items.size(), sizeof(RcOverride)));
    std::copy(items.begin(), items.end(), ctx->rc_override);
    ctx->rc_override_count = static_cast<int>(items.size());
    return true;
}

// Motion estimation by the old method names, for whichever encoder is used.
void ApplyMotionEstimation(AVCodecContext* ctx, const std::string& method)
{
    const bool x264 = std::string(ctx->codec->name) == "libx264";
    std::string value = method;
    if (x264) {
        if (method == "zero") value = "dia";
        else if (method == "full") value = "esa";
        else if (method == "epzs" || method == "log" || method == "phods" || method == "x1") value = "hex";
    } else {
        if (method == "x1") value = "xone";
        else if (method == "full" || method == "log" || method == "phods") value = "epzs";
    }
    const char* name = x264 ? "motion-est" : "motion_est";
    if (av_opt_set(ctx, name, value.c_str(), AV_OPT_SEARCH_CHILDREN) < 0)
        EngineLog::Warning("Option -me " + method + " has no meaning for the " +
                           std::string(ctx->codec->name) + " codec; ignored");
}

} // namespace

std::unique_ptr<StreamChain> VideoChainBuilder::Build(const ChainRequest& rq, std::string& error)
{
    const Settings& s = *rq.settings;
    const VideoSettings& v = s.video;
    const AVStream* st = rq.input->streams[rq.streamIndex];

    const std::string codecName = v.codec.empty() ? rq.format->videoCodec : v.codec;
    const EncoderChoice choice = FormatCatalog::FindEncoder(codecName);
    if (!choice.codec || choice.codec->type != AVMEDIA_TYPE_VIDEO) {
        error = "Unknown or unavailable video codec \"" + codecName + "\"";
        return nullptr;
    }
    const AVCodec* codec = choice.codec;

    CodecContextPtr decoder = CodecSetup::OpenDecoder(st, s.threads, v.decoderOptions, error);
    if (!decoder)
        return nullptr;
    const int srcW = decoder->width, srcH = decoder->height;
    if (srcW <= 0 || srcH <= 0) {
        error = "The input's video has no picture size";
        return nullptr;
    }
    const int cropW = srcW - v.cropLeft - v.cropRight;
    const int cropH = srcH - v.cropTop - v.cropBottom;
    if (cropW < 2 || cropH < 2) {
        error = Format("Cropping leaves no picture of the %dx%d input", srcW, srcH);
        return nullptr;
    }
    const int outW = v.width > 0 ? v.width : cropW;
    const int outH = v.height > 0 ? v.height : cropH;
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
        return nullptr;

    CodecContextPtr enc(avcodec_alloc_context3(codec));
    AVCodecContext* c = enc.get();
    c->width = fullW;
    c->height = fullH;
    c->sample_aspect_ratio = sar;
    c->pix_fmt = pixFmt;
    c->framerate = rate;
    c->time_base = av_inv_q(rate);
    c->thread_count = s.threads;
    c->gop_size = 12;
    const bool x264 = std::string(codec->name) == "libx264";
    if (v.bitRate > 0)
        c->bit_rate = v.bitRate;
    else if (!x264 && v.qscale < 0)
        c->bit_rate = AutoBitRate(rq.input, st, fullW, fullH, rate);
    c->rc_max_rate = v.maxRate;
    c->rc_min_rate = v.minRate;
    if (v.bufSize > 0)
        c->rc_buffer_size = static_cast<int>(v.bufSize);
    else if (v.maxRate > 0)
        c->rc_buffer_size = static_cast<int>(std::min<int64_t>(v.maxRate, 16 * 1024 * 1024));
    if (v.tolerance > 0)
        c->bit_rate_tolerance = static_cast<int>(std::min<int64_t>(v.tolerance, INT32_MAX));
    if (v.qscale > 0) {
        if (x264) {
            av_opt_set_double(c->priv_data, "crf", std::min(v.qscale, 51.0), 0);
        } else {
            c->flags |= AV_CODEC_FLAG_QSCALE;
            c->global_quality = static_cast<int>(FF_QP2LAMBDA * v.qscale);
        }
    }
    if (rq.globalHeader)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (s.bitExact)
        c->flags |= AV_CODEC_FLAG_BITEXACT;
    if (x264)
        av_opt_set(c->priv_data, "preset", "faster", 0);
    if (!CodecSetup::ApplyOptions(c, v.encoderOptions, error))
        return nullptr;
    // Closed GOPs cannot be combined with scene-change keyframes in this
    // encoder family; asking for closed GOPs switches scene detection off.
    bool sceneGiven = false;
    for (const CodecOption& o : v.encoderOptions)
        sceneGiven = sceneGiven || o.avName == "sc_threshold";
    if ((c->flags & AV_CODEC_FLAG_CLOSED_GOP) && !sceneGiven && !x264)
        av_opt_set_int(c, "sc_threshold", 1000000000, AV_OPT_SEARCH_CHILDREN);
    if (!v.motionEstimation.empty())
        ApplyMotionEstimation(c, v.motionEstimation);
    if (!v.intraMatrix.empty() && !ParseMatrix(v.intraMatrix, &c->intra_matrix)) {
        error = "Invalid value \"" + v.intraMatrix + "\" for option -intra_matrix (64 numbers from 1 to 255)";
        return nullptr;
    }
    if (!v.interMatrix.empty() && !ParseMatrix(v.interMatrix, &c->inter_matrix)) {
        error = "Invalid value \"" + v.interMatrix + "\" for option -inter_matrix (64 numbers from 1 to 255)";
        return nullptr;
    }
    if (!v.rcOverride.empty() && !ParseRcOverride(v.rcOverride, c)) {
        error = "Invalid value \"" + v.rcOverride + "\" for option -rc_override";
        return nullptr;
    }

    FILE* statsOut = nullptr;
    if (rq.pass == 1 || rq.pass == 2) {
        c->flags |= rq.pass == 1 ? AV_CODEC_FLAG_PASS1 : AV_CODEC_FLAG_PASS2;
        if (x264) {
            av_opt_set(c->priv_data, "stats", rq.passLogPath.c_str(), 0);
        } else if (rq.pass == 1) {
            statsOut = std::fopen(rq.passLogPath.c_str(), "w");
            if (!statsOut) {
                error = "Cannot write the two-pass log " + rq.passLogPath;
                return nullptr;
            }
        } else {
            std::ifstream log(rq.passLogPath);
            std::stringstream text;
            text << log.rdbuf();
            if (!log || text.str().empty()) {
                error = "The first pass left no statistics in " + rq.passLogPath;
                return nullptr;
            }
            c->stats_in = av_strdup(text.str().c_str());
        }
    }

    const int rc = avcodec_open2(c, codec, nullptr);
    if (rc < 0) {
        if (statsOut)
            std::fclose(statsOut);
        error = Format("Cannot use the %s video encoder with these settings (%dx%d, %d/%d fps): %s",
                       codec->name, fullW, fullH, rate.num, rate.den, EngineLog::AvError(rc).c_str());
        return nullptr;
    }
    auto encoder = std::make_unique<LibEncoder>(std::move(enc));
    if (statsOut)
        encoder->SetStatsFile(statsOut);

    // The filters, in the order the picture goes through them.
    std::vector<std::string> f;
    const std::string trim = CodecSetup::TrimFilter(true, s.start, s.length);
    if (!trim.empty())
        f.push_back(trim);
    if (v.deinterlace)
        f.push_back("yadif");
    if (cropW != srcW || cropH != srcH)
        f.push_back(Format("crop=%d:%d:%d:%d", cropW, cropH, v.cropLeft, v.cropTop));
    if (outW != cropW || outH != cropH)
        f.push_back(Format("scale=%d:%d:flags=bicubic", outW, outH));
    f.push_back(Format("setsar=%d/%d", sar.num, sar.den));
    if (fullW != outW || fullH != outH)
        f.push_back(Format("pad=%d:%d:%d:%d:color=%s", fullW, fullH, v.padLeft, v.padTop, v.padColour.c_str()));
    if (v.vsync != 0 && v.vsync != 2)
        f.push_back(Format("fps=%d/%d", rate.num, rate.den));
    if (v.topFieldFirst >= 0)
        f.push_back(v.topFieldFirst ? "setfield=tff" : "setfield=bff");
    f.push_back(std::string("format=") + av_get_pix_fmt_name(pixFmt));
    std::string chain;
    for (const auto& item : f)
        chain += (chain.empty() ? "" : ",") + item;

    const AVRational tb = st->time_base;
    const AVPixelFormat srcFmt = decoder->pix_fmt != AV_PIX_FMT_NONE ? decoder->pix_fmt : AV_PIX_FMT_YUV420P;
    const std::string source = Format("video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d",
                                      srcW, srcH, srcFmt, tb.num, tb.den, srcSar.num, srcSar.den);
    auto filters = std::make_unique<FilterChain>();
    if (!filters->Build(true, source, chain, 0, s.threads, error))
        return nullptr;

    StreamChain::Timing timing;
    timing.streamTimeBase = tb;
    timing.sourceTimeBase = tb;
    timing.offset = s.inputOffset;
    timing.start = s.start;
    if (!s.copyTimestamps && rq.input->start_time != AV_NOPTS_VALUE)
        timing.streamStart = av_rescale_q(rq.input->start_time, AV_TIME_BASE_Q, tb);
    return std::make_unique<StreamChain>(std::move(decoder), std::move(filters), std::move(encoder),
                                         timing, v.maxFrames);
}

} // namespace mvx::engine
