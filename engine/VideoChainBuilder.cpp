#include "engine/VideoChainBuilder.h"

#include "engine/CodecSetup.h"
#include "engine/EngineLog.h"
#include "engine/FilterChain.h"
#include "engine/PictureFormatter.h"
#include "engine/PictureLayout.h"
#include "engine/VideoEncoderOpener.h"
#include "medialib/DisplayTurn.h"

#include <cmath>
#include <vector>

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace mvx::engine {

namespace {

using EngineLog::Format;

// A picture held longer than half a minute is a fault of the source's clock
// (the chain counts on across such a gap), so a nominal rate slower than
// that says nothing; it would also reduce to no rate at all.
constexpr double kSlowestRate = 1.0 / 30;

bool Plausible(AVRational rate)
{
    return rate.num > 0 && rate.den > 0 && av_q2d(rate) >= kSlowestRate && av_q2d(rate) < 500;
}

// Players are built for pictures that come at least once a second; a
// slower rate takes the usual one.
constexpr double kSlowestShown = 1;
// The fastest of the usual rates: a nominal rate above it was guessed from
// the fine steps of a clock, not from the pictures.
constexpr double kFastestUsual = 60;
constexpr AVRational kUsualRate{25, 1};
// How far a rate guessed from the pictures' times may stray from the one the
// stream declares and still be taken for it.
constexpr double kEstimateSlack = 0.05;

// The rate an MPEG-1 or MPEG-2 video stream's sequence header declares (with
// its extension's factor), {0, 0} where the stream has none to read.
AVRational DeclaredRate(const AVCodecParameters* par)
{
    static const AVRational kCodes[] = {{0, 0},  {24000, 1001}, {24, 1}, {25, 1},     {30000, 1001},
                                        {30, 1}, {50, 1},       {60000, 1001}, {60, 1}};
    if (par->codec_id != AV_CODEC_ID_MPEG1VIDEO && par->codec_id != AV_CODEC_ID_MPEG2VIDEO)
        return {0, 0};
    const uint8_t* d = par->extradata;
    const int size = par->extradata_size;
    AVRational rate{0, 0};
    for (int i = 0; d && i + 8 < size; ++i) {
        if (d[i] != 0 || d[i + 1] != 0 || d[i + 2] != 1)
            continue;
        const int code = d[i + 7] & 0x0F;
        if (d[i + 3] == 0xB3 && rate.num == 0 && code < 9)
            rate = kCodes[code];
        else if (d[i + 3] == 0xB5 && (d[i + 4] >> 4) == 1 && i + 9 < size && rate.num > 0)
            return av_mul_q(rate, AVRational{((d[i + 9] >> 5) & 3) + 1, (d[i + 9] & 0x1F) + 1});
    }
    return rate;
}

// The source's frame rate: the nominal rate, which every picture's time
// falls on. The average counts holes and irregular frames in, so it stands
// in only where the nominal rate is implausible or far above it and no
// usual rate (a rate guessed from the shortest step of irregular frames).
// A slide show's average, a picture in many seconds, would lose its short
// slides and put the others seconds off their times.
AVRational SourceRate(const AVStream* st)
{
    const AVRational nominal = st->r_frame_rate;
    const AVRational average = st->avg_frame_rate;
    AVRational rate = kUsualRate;
    if (Plausible(nominal) && (!Plausible(average) || av_q2d(nominal) <= 2.5 * av_q2d(average) ||
                               av_q2d(nominal) <= kFastestUsual))
        rate = nominal;
    else if (Plausible(average))
        rate = average;
    // A nominal rate a little off the declared one was guessed from times
    // that damage has moved: written at it, a picture would be shown twice
    // every few seconds.
    const AVRational declared = DeclaredRate(st->codecpar);
    if (Plausible(declared) && std::abs(av_q2d(rate) / av_q2d(declared) - 1) < kEstimateSlack)
        rate = declared;
    return av_q2d(rate) >= kSlowestShown ? rate : kUsualRate;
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

constexpr AVRational kH263Pixels{12, 11};

// How the target shows a picture whose shape differs from its frame's. Our
// H.264 wrapper always says square pixels. H.263 at its picture sizes has no
// way to say a pixel shape: its players take the format's own 12:11 pixels.
AspectCarriage Carriage(const AVCodec* codec, const OutputFormat& format, bool ourWriter)
{
    if (codec->id == AV_CODEC_ID_MPEG2VIDEO || codec->id == AV_CODEC_ID_DVVIDEO)
        return AspectCarriage::WideOrNarrow;
    if (codec->id == AV_CODEC_ID_H263)
        return AspectCarriage::ImpliedPixels;
    const bool ourH264 = ourWriter && codec->id == AV_CODEC_ID_H264;
    return format.squarePixels || ourH264 ? AspectCarriage::SquarePixels : AspectCarriage::PixelShape;
}

// The filter that turns pictures `degrees` clockwise; null for none.
const char* TurnFilter(int degrees)
{
    switch (degrees) {
    case 90: return "transpose=clock";
    case 180: return "hflip,vflip";
    case 270: return "transpose=cclock";
    default: return nullptr;
    }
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

    // Pictures laid out as the encoders lay out their own are encoded
    // without a copy when no filter makes new ones.
    auto buffers = std::make_unique<PictureBuffers>();
    CodecContextPtr decoder =
        CodecSetup::OpenDecoder(st, rq.threads.PictureDecoder(), v.decoderOptions, error, buffers.get());
    if (!decoder)
        return {};
    const int srcW = decoder->width, srcH = decoder->height;
    if (srcW <= 0 || srcH <= 0) {
        error = "The input's video has no picture size";
        return {};
    }
    AVRational srcSar = st->sample_aspect_ratio.num > 0 ? st->sample_aspect_ratio : decoder->sample_aspect_ratio;
    if (srcSar.num <= 0 || srcSar.den <= 0)
        srcSar = AVRational{1, 1};

    LayoutRequest want;
    want.width = srcW;
    want.height = srcH;
    want.sar = srcSar;
    want.turn = mvx::DisplayTurn(st);
    want.cropTop = v.cropTop;
    want.cropBottom = v.cropBottom;
    want.cropLeft = v.cropLeft;
    want.cropRight = v.cropRight;
    want.askedWidth = v.width;
    want.askedHeight = v.height;
    want.askedAspect = v.aspect;
    want.carriage = Carriage(codec, *rq.format, rq.plainFrameOrder);
    want.impliedSar = kH263Pixels;
    PictureLayout layout;
    if (!PictureLayout::Plan(want, layout, error))
        return {};
    const int fullW = layout.frameWidth + v.padLeft + v.padRight;
    const int fullH = layout.frameHeight + v.padTop + v.padBottom;

    const AVRational rate = ChooseRate(codec, v.frameRate.num > 0 ? v.frameRate : SourceRate(st));
    AVPixelFormat pixFmt = AV_PIX_FMT_NONE;
    if (!ChoosePixelFormat(codec, v.pixFmt, decoder->pix_fmt, pixFmt, error))
        return {};

    // Interlaced pictures stay interlaced where the target codes fields at a
    // height that keeps them apart (MPEG-2 at DVD size) and they are not
    // turned: they are scaled field by field and flagged. For every other
    // target they are deinterlaced first: a progressive stream shows the two
    // fields' lines woven into combs wherever something moves. Only pictures
    // flagged as interlaced are touched, unless the profile asks for all.
    const AVFieldOrder fields = decoder->field_order != AV_FIELD_UNKNOWN ? decoder->field_order
                                                                          : st->codecpar->field_order;
    const bool interlaced = fields == AV_FIELD_TT || fields == AV_FIELD_BB || fields == AV_FIELD_TB ||
                            fields == AV_FIELD_BT;
    const bool keepFields = interlaced && !v.deinterlace && codec->id == AV_CODEC_ID_MPEG2VIDEO &&
                            layout.frameHeight >= 480 && want.turn == 0;
    const VideoShape shape{fullW, fullH, layout.sar, rate, pixFmt, keepFields ? fields : AV_FIELD_PROGRESSIVE};
    std::unique_ptr<FrameEncoder> encoder = VideoEncoderOpener::Open(rq, codec, shape, error);
    if (!encoder)
        return {};

    // The filters, in the order the picture goes through them.
    std::vector<std::string> f;
    const std::string trim = CodecSetup::TrimFilter(true, s.start, s.length);
    if (!trim.empty())
        f.push_back(trim);
    if (v.deinterlace)
        f.push_back("yadif");
    else if (interlaced && !keepFields)
        f.push_back("yadif=deint=interlaced");
    if (const char* turn = TurnFilter(want.turn))
        f.push_back(turn);
    if (layout.Cropped())
        f.push_back(Format("crop=%d:%d:%d:%d", layout.cropWidth, layout.cropHeight, v.cropLeft, v.cropTop));
    if (layout.Scaled())
        f.push_back(Format("scale=%d:%d:flags=bicubic%s", layout.pictureWidth, layout.pictureHeight,
                           keepFields ? ":interl=1" : ""));
    // Filters that would change nothing are left out: every frame passes
    // each filter of the chain.
    if (want.turn != 0 || layout.Cropped() || layout.Scaled() || av_cmp_q(layout.sar, srcSar) != 0)
        f.push_back(Format("setsar=%d/%d", layout.sar.num, layout.sar.den));
    if (layout.Boxed())
        f.push_back(Format("pad=%d:%d:%d:%d:color=black", layout.frameWidth, layout.frameHeight, layout.x,
                           layout.y));
    if (fullW != layout.frameWidth || fullH != layout.frameHeight)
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
    parts.decoder = std::make_unique<StreamDecoder>(std::move(decoder), timing, std::move(buffers));
    return parts;
}

} // namespace mvx::engine
