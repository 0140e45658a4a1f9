/*
 * Opens the video encoder for a run and returns it behind the FrameEncoder interface. H.264 into a
 * plain-frame-order format goes to OpenWrapper, which fills a codec-less context for
 * X264FrameEncoder; everything else gets a libavcodec context. Both paths share Configure for
 * size, rate, threads and rate control. Open then adds scene detection, motion estimation and
 * two-pass statistics before avcodec_open2, so any setting the codec refuses comes back as a
 * message in `error` and a null result.
 */
#include "engine/VideoEncoderOpener.h"

#include "engine/CodecSetup.h"
#include "engine/EngineLog.h"
#include "engine/LibEncoder.h"
#include "engine/SecondPassCheck.h"
#include "engine/ValueParsers.h"
#include "engine/X264FrameEncoder.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

extern "C" {
#include <libavutil/opt.h>
}

namespace mvx::engine {

namespace {

using EngineLog::Format;

// Chooses a target rate when the profile gives none. It takes the stream's own rate, else the
// container's total less every other stream's rate, else 0.15 bits per pixel per picture, kept
// between 300 kb/s and 8 Mb/s. For example, 640×480 at 25 fps gives 1,152,000, and 320×240 at 25
// fps gives 288,000, which is raised to 300,000.
int64_t AutoBitRate(const AVFormatContext* in, const AVStream* st, int width, int height, AVRational rate)
{
    if (st->codecpar->bit_rate > 0)
        return st->codecpar->bit_rate;
    if (in->bit_rate > 0) {
        int64_t others = 0;
        for (unsigned i = 0; i < in->nb_streams; ++i)
            if (in->streams[i] != st)
                others += in->streams[i]->codecpar->bit_rate;
        // Streams of unknown rate add 0 to `others`; the remainder is used only if positive, since
        // the other rates may add up to the whole or more.
        if (in->bit_rate - others > 0)
            return in->bit_rate - others;
    }
    const double estimate = width * static_cast<double>(height) * av_q2d(rate) * 0.15;
    return std::clamp<int64_t>(static_cast<int64_t>(estimate), 300000, 8000000);
}

// Needs exactly 64 comma-separated integers from 1 to 255; a bad item or any other count fails
// before the array is allocated, leaving *out as it was.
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
        // Each part needs all three numbers and a start no later than its end; one bad part
        // rejects the whole text.
        if (std::sscanf(part.c_str(), "%d,%d,%d", &start, &end, &q) != 3 || start < 0 || end < start)
            return false;
        RcOverride o{};
        o.start_frame = start;
        o.end_frame = end;
        // For example, "0,99,-50" gives frames 0–99 a quality factor of 0.5 and no fixed
        // quantiser; a q of 0 also lands in the else branch, with factor 0.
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
    // libx264 and libavcodec's other encoders spell both the option and its values differently, so
    // each old name maps to the nearest value that encoder has; unlisted names pass through
    // unchanged.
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
    // AV_OPT_SEARCH_CHILDREN reaches the codec's private options; a refused value only warns, and
    // the run goes on without it.
    if (av_opt_set(ctx, name, value.c_str(), AV_OPT_SEARCH_CHILDREN) < 0)
        EngineLog::Warning("Option -me " + method + " has no meaning for the " +
                           std::string(ctx->codec->name) + " codec; ignored");
}

// True when the profile's own options set sc_threshold, so Open leaves scene detection as the
// profile asked.
bool SceneThresholdGiven(const VideoSettings& v)
{
    for (const CodecOption& o : v.encoderOptions)
        if (o.avName == "sc_threshold")
            return true;
    return false;
}

// Picture size, rate, threads and the rate control shared by both encoders.
bool Configure(AVCodecContext* c, const ChainRequest& rq, const VideoShape& shape, bool crf, std::string& error)
{
    const Settings& s = *rq.settings;
    const VideoSettings& v = s.video;
    const AVStream* st = rq.input->streams[rq.streamIndex];
    c->width = shape.width;
    c->height = shape.height;
    c->sample_aspect_ratio = shape.sar;
    c->pix_fmt = shape.pixFmt;
    c->framerate = shape.rate;
    // Interlaced pictures get field DCT and field motion search, in the field order the shape
    // gives.
    if (shape.fields != AV_FIELD_PROGRESSIVE) {
        c->flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
        c->field_order = shape.fields;
    }
    c->time_base = av_inv_q(shape.rate);
    // The encoder keeps its share of the cores busy with whatever threads it
    // supports (whole pictures at once, or slices of one).
    c->thread_count = rq.threads.PictureEncoder(c->codec);
    c->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    c->gop_size = 12;
    // Uses the profile's rate, else AutoBitRate when neither CRF nor a fixed quantiser is asked;
    // otherwise the encoder's default stays.
    if (v.bitRate > 0)
        c->bit_rate = v.bitRate;
    else if (!crf && v.qscale < 0)
        c->bit_rate = AutoBitRate(rq.input, st, shape.width, shape.height, shape.rate);
    // The format's player limits where the profile sets none.
    const bool formatLimits = v.maxRate <= 0 && v.bufSize <= 0 && rq.format->maxVideoRate > 0;
    // The format's cap is raised to the target if lower, so the maximum never falls below the bit
    // rate asked.
    c->rc_max_rate = formatLimits ? std::max(rq.format->maxVideoRate, c->bit_rate) : v.maxRate;
    c->rc_min_rate = v.minRate;
    // Buffer size is the profile's, else the format's, else one second at the profile's maximum,
    // capped at 16 MiB; a maximum of 20,000,000 gives 16,777,216.
    if (v.bufSize > 0)
        c->rc_buffer_size = static_cast<int>(v.bufSize);
    else if (formatLimits)
        c->rc_buffer_size = static_cast<int>(rq.format->videoBuffer);
    else if (v.maxRate > 0)
        c->rc_buffer_size = static_cast<int>(std::min<int64_t>(v.maxRate, 16 * 1024 * 1024));
    if (v.tolerance > 0)
        c->bit_rate_tolerance = static_cast<int>(std::min<int64_t>(v.tolerance, INT32_MAX));
    // A positive qscale becomes CRF for libavcodec's libx264 (capped at 51), and a fixed quantiser
    // in lambda units for other encoders.
    if (v.qscale > 0) {
        if (crf) {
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
    // The profile's codec options are applied after the fields set above, so any that name the
    // same fields replace them.
    if (!CodecSetup::ApplyOptions(c, v.encoderOptions, error))
        return false;
    if (!v.intraMatrix.empty() && !ParseMatrix(v.intraMatrix, &c->intra_matrix)) {
        error = "Invalid value \"" + v.intraMatrix + "\" for option -intra_matrix (64 numbers from 1 to 255)";
        return false;
    }
    if (!v.interMatrix.empty() && !ParseMatrix(v.interMatrix, &c->inter_matrix)) {
        error = "Invalid value \"" + v.interMatrix + "\" for option -inter_matrix (64 numbers from 1 to 255)";
        return false;
    }
    if (!v.rcOverride.empty() && !ParseRcOverride(v.rcOverride, c)) {
        error = "Invalid value \"" + v.rcOverride + "\" for option -rc_override";
        return false;
    }
    // Runs after the options, which may have asked for B-frames.
    if (rq.plainFrameOrder && c->max_b_frames > 0) {
        EngineLog::Warning("Option -bf has no meaning for the " + rq.format->name +
                           " format, which stores no B-frames; ignored");
        c->max_b_frames = 0;
    }
    if (rq.pass == 1)
        c->flags |= AV_CODEC_FLAG_PASS1;
    else if (rq.pass == 2)
        c->flags |= AV_CODEC_FLAG_PASS2;
    return true;
}

std::unique_ptr<FrameEncoder> OpenWrapper(const ChainRequest& rq, const VideoShape& shape, std::string& error)
{
    // With no codec there is no private data; the context only carries settings for the wrapper,
    // so codec type and id are set by hand.
    CodecContextPtr ctx(avcodec_alloc_context3(nullptr));
    AVCodecContext* c = ctx.get();
    c->codec_type = AVMEDIA_TYPE_VIDEO;
    c->codec_id = AV_CODEC_ID_H264;
    // The wrapper always gets planar 4:2:0 pictures, whatever format the shape names.
    VideoShape planar = shape;
    planar.pixFmt = AV_PIX_FMT_YUV420P;
    if (!Configure(c, rq, planar, false, error))
        return nullptr;
    // Set after Configure, so no profile option can bring B-frames back.
    c->max_b_frames = 0;
    auto encoder = std::make_unique<X264FrameEncoder>(std::move(ctx), rq.pass ? rq.passLogPath : std::string());
    if (encoder->Open() < 0) {
        // The first pass opened it with the same settings: what the second
        // adds is the first pass's statistics, which the encoder refuses
        // when the bit rate is too low to follow them.
        error = rq.pass == 2 ? SecondPassCheck::TooLowLine(rq.settings->video.bitRate)
                             : Format("Cannot use the H.264 encoder with these settings (%dx%d)", shape.width,
                                      shape.height);
        return nullptr;
    }
    return encoder;
}

} // namespace

std::unique_ptr<FrameEncoder> VideoEncoderOpener::Open(const ChainRequest& rq, const AVCodec* codec,
                                                       const VideoShape& shape, std::string& error)
{
    const VideoSettings& v = rq.settings->video;
    const bool x264 = std::string(codec->name) == "libx264";
    if (x264 && rq.plainFrameOrder)
        return OpenWrapper(rq, shape, error);

    CodecContextPtr enc(avcodec_alloc_context3(codec));
    AVCodecContext* c = enc.get();
    // Set before Configure, so the profile's own options come after this preset.
    if (x264)
        av_opt_set(c->priv_data, "preset", "faster", 0);
    if (!Configure(c, rq, shape, x264, error))
        return nullptr;
    // Closed GOPs cannot be combined with scene-change keyframes in this
    // encoder family; asking for closed GOPs switches scene detection off.
    if ((c->flags & AV_CODEC_FLAG_CLOSED_GOP) && !SceneThresholdGiven(v) && !x264)
        av_opt_set_int(c, "sc_threshold", 1000000000, AV_OPT_SEARCH_CHILDREN);
    if (!v.motionEstimation.empty())
        ApplyMotionEstimation(c, v.motionEstimation);

    FILE* statsOut = nullptr;
    // libavcodec's libx264 handles both passes through its own stats option. Other encoders write
    // pass-one statistics to a file opened here, so a path that cannot be written fails before any
    // encoding. On pass two they read the whole log into stats_in.
    if (rq.pass == 1 || rq.pass == 2) {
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
            // A missing or empty log means the first pass left nothing to follow, so the second
            // pass does not start.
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
        // The first pass opened this encoder with the same settings; what
        // the second adds is the first pass's statistics, and this encoder
        // family refuses them when the bit rate is too low to follow them.
        if (rq.pass == 2 && !x264) {
            error = SecondPassCheck::TooLowLine(v.bitRate);
            return nullptr;
        }
        error = Format("Cannot use the %s video encoder with these settings (%dx%d, %d/%d fps): %s",
                       codec->name, shape.width, shape.height, shape.rate.num, shape.rate.den,
                       EngineLog::AvError(rc).c_str());
        return nullptr;
    }
    auto encoder = std::make_unique<LibEncoder>(std::move(enc));
    if (statsOut)
        encoder->SetStatsFile(statsOut);
    return encoder;
}

} // namespace mvx::engine
