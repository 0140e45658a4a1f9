/*
 * Builds the decode, filter and encode chain for one audio stream. It finds the encoder by name,
 * opens the decoder, and rejects sound with no rate or channels, or with a rate too low to be
 * real. It then fixes the shape the encoder takes: for AMR-NB always 8000 Hz mono 16-bit,
 * otherwise a rate, channel count, sample format and bit rate chosen from what the library's
 * encoder supports. The filters are built after the encoder because they need its frame size. Any
 * failure writes `error` and returns empty parts.
 */
#include "engine/AudioChainBuilder.h"

#include "engine/AmrNbEncoder.h"
#include "engine/AudioBitRateFit.h"
#include "engine/CodecSetup.h"
#include "engine/EngineLog.h"
#include "engine/FilterChain.h"
#include "engine/LibEncoder.h"
#include "engine/SampleFormatter.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace mvx::engine {

namespace {

using EngineLog::Format;

// Sound slower than this is a damaged header, not a recording.
constexpr int kLowestSampleRate = 1000;

// The sound the encoder receives: every filter path converts to these values.
struct AudioShape {
    int rate = 0;
    int channels = 0;
    AVSampleFormat format = AV_SAMPLE_FMT_NONE;
    int64_t bitRate = 0;
};

// Takes an exact match if the codec lists one; otherwise the nearest listed rate. A source of
// 32000 Hz against {44100, 48000} gives 44100, and on a tie the earlier listed rate wins. A rate
// the user asked for must match exactly or the build fails.
bool ChooseRate(const AVCodec* codec, int asked, int source, int& out, std::string& error)
{
    const int wanted = asked > 0 ? asked : source;
    if (!codec->supported_samplerates) {
        out = wanted;
        return true;
    }
    int best = 0;
    for (const int* r = codec->supported_samplerates; *r; ++r) {
        if (*r == wanted) {
            out = wanted;
            return true;
        }
        if (!best || std::abs(*r - wanted) < std::abs(best - wanted))
            best = *r;
    }
    if (asked > 0) {
        error = Format("The %s codec cannot use the sample rate %d Hz (option -ar)", codec->name, asked);
        return false;
    }
    out = best;
    return true;
}

// The source's count is capped at 8. Without a match it falls back to the largest listed count
// below the wanted one, so 6 source channels against mono and stereo layouts give 2. It fails when
// the user asked for the count or when no listed count fits below it.
bool ChooseChannels(const AVCodec* codec, int asked, int source, int& out, std::string& error)
{
    const int wanted = asked > 0 ? asked : std::min(source, 8);
    if (!codec->ch_layouts) {
        out = wanted;
        return true;
    }
    int best = 0;
    for (const AVChannelLayout* l = codec->ch_layouts; l->nb_channels; ++l) {
        if (l->nb_channels == wanted) {
            out = wanted;
            return true;
        }
        if (l->nb_channels <= wanted && l->nb_channels > best)
            best = l->nb_channels;
    }
    if (asked > 0 || best == 0) {
        error = Format("The %s codec cannot use %d channels (option -ac)", codec->name, wanted);
        return false;
    }
    out = best;
    return true;
}

AVSampleFormat ChooseFormat(const AVCodec* codec, AVSampleFormat source)
{
    // An encoder that lists no formats takes the decoder's format unchanged; otherwise the source
    // format is kept if listed, else the first listed one is used.
    if (!codec->sample_fmts)
        return source;
    for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == source)
            return source;
    return codec->sample_fmts[0];
}

int64_t AutoBitRate(const AVStream* st, const AVCodecContext* decoder, int channels)
{
    const int64_t source = st->codecpar->bit_rate;
    const AVCodecDescriptor* d = avcodec_descriptor_get(decoder->codec_id);
    const bool lossless = d && (d->props & AV_CODEC_PROP_LOSSLESS);
    // An unknown or lossless source rate would be a poor target, so 64 kbit/s per channel for up
    // to two channels is used instead.
    const int64_t wanted = (source <= 0 || lossless) ? 64000 * std::min(channels, 2) : source;
    // A rate every frame-based codec takes (the MPEG audio layers and AC-3
    // accept only a fixed set).
    static const int64_t kStandard[] = {32000, 48000, 56000, 64000, 80000, 96000, 112000,
                                        128000, 160000, 192000, 224000, 256000, 320000};
    int64_t best = kStandard[0];
    // Snaps to the nearest standard rate, with ties going to the lower one: 100000 gives 96000,
    // and lossless stereo gives 128000.
    for (int64_t r : kStandard)
        if (std::llabs(r - wanted) < std::llabs(best - wanted))
            best = r;
    return best;
}

// A plain conversion of format, rate and channels goes straight through
// the resampler; trimming and drift correction need a filter graph.
std::unique_ptr<FrameFilter> MakeFilters(const Settings& s, const AVCodecContext& decoder, const AudioShape& shape,
                                         int frameSize, int threads, std::string& error)
{
    const std::string trim = CodecSetup::TrimFilter(false, s.start, s.length);
    // With no trim and no drift correction, the direct resampler is enough and the filter library
    // is never loaded.
    if (trim.empty() && s.audio.async <= 0) {
        auto direct = std::make_unique<SampleFormatter>(shape.rate, shape.channels, shape.format, frameSize);
        if (!direct->Open(decoder.ch_layout, decoder.sample_fmt, decoder.sample_rate, error))
            return nullptr;
        return direct;
    }
    std::vector<std::string> f;
    if (!trim.empty())
        f.push_back(trim);
    if (s.audio.async > 0)
        f.push_back(Format("aresample=async=%d", s.audio.async));
    char layout[64] = {0};
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, shape.channels);
    av_channel_layout_describe(&outLayout, layout, sizeof layout);
    // aformat comes last, so trimming and drift correction work on the decoder's sound before the
    // conversion to the encoder's shape.
    f.push_back(Format("aformat=sample_fmts=%s:sample_rates=%d:channel_layouts=%s",
                       av_get_sample_fmt_name(shape.format), shape.rate, layout));

    char srcLayout[64] = {0};
    AVChannelLayout inLayout{};
    CodecSetup::CopyNamedLayout(decoder.ch_layout, inLayout);
    av_channel_layout_describe(&inLayout, srcLayout, sizeof srcLayout);
    av_channel_layout_uninit(&inLayout);
    // The time base is one tick per input sample, the same base Build gives the stream timing.
    const std::string source = Format("time_base=1/%d:sample_rate=%d:sample_fmt=%s:channel_layout=%s",
                                      decoder.sample_rate, decoder.sample_rate,
                                      av_get_sample_fmt_name(decoder.sample_fmt), srcLayout);
    auto graph = std::make_unique<FilterChain>();
    if (!graph->Build(false, source, f, frameSize, threads, error))
        return nullptr;
    return graph;
}

} // namespace

StreamParts AudioChainBuilder::Build(const ChainRequest& rq, std::string& error)
{
    const Settings& s = *rq.settings;
    const AudioSettings& a = s.audio;
    const AVStream* st = rq.input->streams[rq.streamIndex];

    // A codec named in the settings overrides the output format's default.
    const std::string codecName = a.codec.empty() ? rq.format->audioCodec : a.codec;
    const EncoderChoice choice = FormatCatalog::FindEncoder(codecName);
    // AMR-NB is our own encoder and needs no library codec.
    if (!choice.amrNb && (!choice.codec || choice.codec->type != AVMEDIA_TYPE_AUDIO)) {
        error = "Unknown or unavailable audio codec \"" + codecName + "\"";
        return {};
    }
    CodecContextPtr decoder = CodecSetup::OpenDecoder(st, rq.threads.SoundDecoder(), {}, error);
    if (!decoder)
        return {};
    if (decoder->sample_rate <= 0 || decoder->ch_layout.nb_channels <= 0) {
        error = "The input's audio has no sample rate or channel count";
        return {};
    }
    if (decoder->sample_rate < kLowestSampleRate) {
        // A few seconds of samples would make hours or years of sound at the
        // target's rate.
        error = Format("The input's audio claims %d samples a second, below any real recording's %d: "
                       "its header is damaged",
                       decoder->sample_rate, kLowestSampleRate);
        return {};
    }

    AudioShape shape;
    std::unique_ptr<FrameEncoder> encoder;
    std::function<std::string(int64_t, double)> undershoot;
    if (choice.amrNb) {
        // A rate or channel count of 0 means unset; any other value must match AMR-NB's fixed
        // shape.
        if ((a.sampleRate && a.sampleRate != AmrNbEncoder::kSampleRate) || (a.channels && a.channels != 1)) {
            error = "The amr_nb codec takes only 8000 Hz mono sound (options -ar and -ac)";
            return {};
        }
        // Without a requested rate, 12200 bit/s selects the highest mode.
        auto amr = std::make_unique<AmrNbEncoder>(a.bitRate > 0 ? a.bitRate : 12200);
        if (!amr->IsOpen()) {
            error = "Cannot start the AMR-NB encoder";
            return {};
        }
        shape = {AmrNbEncoder::kSampleRate, 1, AV_SAMPLE_FMT_S16, amr->BitRate()};
        encoder = std::move(amr);
    } else {
        const AVCodec* codec = choice.codec;
        // The channel count is chosen only once the rate has been accepted; either failure leaves
        // its message in `error`.
        if (!ChooseRate(codec, a.sampleRate, decoder->sample_rate, shape.rate, error) ||
            !ChooseChannels(codec, a.channels, decoder->ch_layout.nb_channels, shape.channels, error))
            return {};
        shape.format = ChooseFormat(codec, decoder->sample_fmt);
        CodecContextPtr enc(avcodec_alloc_context3(codec));
        AVCodecContext* c = enc.get();
        c->sample_rate = shape.rate;
        av_channel_layout_default(&c->ch_layout, shape.channels);
        c->sample_fmt = shape.format;
        c->time_base = AVRational{1, shape.rate};
        c->thread_count = rq.threads.SoundEncoder();
        c->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        const AVCodecDescriptor* d = avcodec_descriptor_get(codec->id);
        const bool lossless = d && (d->props & AV_CODEC_PROP_LOSSLESS);
        // Lossless encoders get no bit rate.
        if (!lossless) {
            // A rate the encoder cannot make at this sample rate would fail
            // the run or be changed without a word: the nearest it can make
            // is used, and a rate the user chose is named when it changes.
            const int64_t asked = a.bitRate > 0 ? a.bitRate : AutoBitRate(st, decoder.get(), shape.channels);
            c->bit_rate = FitAudioBitRate(codec->id, shape.rate, shape.channels, asked);
            // Only a rate the user set is reported when fitting changes it; an automatic rate is
            // adjusted without a warning.
            if (a.bitRate > 0) {
                const std::string changed =
                    BitRateChangedWarning(codec->name, shape.rate, shape.channels, asked, c->bit_rate);
                if (!changed.empty())
                    EngineLog::Warning(changed);
                // The check is left to run after the run with the bytes written and seconds
                // covered; the name, rate and fitted bit rate are copied into it.
                if (codec->id == AV_CODEC_ID_AAC)
                    undershoot = [name = std::string(codec->name), rate = shape.rate,
                                  used = c->bit_rate](int64_t bytes, double seconds) {
                        return BitRateUndershootWarning(name.c_str(), rate, used, bytes, seconds);
                    };
            }
        }
        if (rq.globalHeader)
            c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (s.bitExact)
            c->flags |= AV_CODEC_FLAG_BITEXACT;
        if (codec->capabilities & AV_CODEC_CAP_EXPERIMENTAL)
            c->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
        // Failure names the fitted settings, so the message shows the rate that was actually
        // tried.
        const int rc = avcodec_open2(c, codec, nullptr);
        if (rc < 0) {
            error = Format("Cannot use the %s audio encoder with these settings (%d Hz, %d channels, %lld bit/s): %s",
                           codec->name, shape.rate, shape.channels, static_cast<long long>(c->bit_rate),
                           EngineLog::AvError(rc).c_str());
            return {};
        }
        encoder = std::make_unique<LibEncoder>(std::move(enc));
    }

    const AVRational tb{1, decoder->sample_rate};
    std::unique_ptr<FrameFilter> filters =
        MakeFilters(s, *decoder, shape, encoder->FrameSize(), rq.threads.SoundEncoder(), error);
    if (!filters)
        return {};

    StreamChain::Timing timing = StreamChain::TimingFor(s, rq.input, st, tb);
    // The encoder's delay in samples becomes seconds: a delay of 1024 samples at 48000 Hz skips
    // about 0.021 s.
    if (rq.skipEncoderDelay)
        timing.skip = encoder->Delay() / static_cast<double>(shape.rate);
    StreamParts parts;
    parts.chain = std::make_unique<StreamChain>(AVMEDIA_TYPE_AUDIO, std::move(filters), std::move(encoder), timing, -1);
    parts.decoder = std::make_unique<StreamDecoder>(std::move(decoder), timing);
    // Empty unless an AAC rate was set by the user.
    parts.afterRun = std::move(undershoot);
    return parts;
}

} // namespace mvx::engine
