#include "medialib/IfoInput.h"

#include "medialib/DiscAccessHelper/PackedYuv420.h"
#include "medialib/DiscAccessLibrary.h"
#include "medialib/FormatRegistry.h"
#include "medialib/IfoDecoders.h"
#include "medialib/IfoParts.h"
#include "medialib/IfoTiming.h"
#include "medialib/MediaErrors.h"
#include "medialib/MediaOpen.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <strings.h>
#include <string>
#include <vector>

namespace mvx {

namespace {

constexpr char kPreviewPrefix[] = "ffplay";
constexpr int kRecoveryTries = 10;
constexpr double kRecoveryMaxJump = 10.0;
// A stream that stops within this many seconds of the chain's end has ended
// normally (the cells' playback times and the pictures differ by a frame or
// two); earlier, the title set could not be read any further.
constexpr double kEndSlack = 0.5;

// The process-wide state of the input. Only the thread that opened the title
// set touches it while it is open, except `back` and `open`, which g_lock
// guards so that a time query never meets a back end being released.
struct IfoState {
    const DiscAccessSymbols* back = nullptr;
    bool open = false;

    double next_video_pts = 0;
    double audio_next_pts = 0;
    double dvd_video_frame = 25.0;
    double audio_sample_rate = 44100;
    int audio_channels = 2;
    FRAME dvd_frame{};
    int dvd_width = 0;
    int dvd_height = 0;
    int16_t* audio_samples = nullptr;
    int nb_smp = 0;
    bool dvd_video_decoded = false;
    bool dvd_audio_decoded = false;
    double chainSeconds = 0;
    std::vector<std::string> parts;      // stay valid while open
    std::vector<const char*> partNames;
};

std::mutex g_lock;
IfoState g_state;
std::atomic<int> g_passMode{1};   // pass_mode
std::atomic<int> g_previewMode{0};  // is_preview_using_ffplay

void ResetCounters()
{
    g_state.next_video_pts = 0;
    g_state.audio_next_pts = 0;
    g_state.dvd_video_decoded = false;
    g_state.dvd_audio_decoded = false;
}

// Ends decoding and releases the back end (on the owning thread).
void Release()
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_state.back) {
        if (*g_state.back->endDecoding)
            (*g_state.back->endDecoding)();
        g_state.back->FreeDVDLibs();
    }
    g_state.back = nullptr;
    g_state.open = false;
    g_state.parts.clear();
    g_state.partNames.clear();
    ResetCounters();
}

double BackEndTime()
{
    double t = 0;
    (*g_state.back->currentTime)(&t);
    return t;
}

bool Fetch()
{
    IfoState& s = g_state;
    s.audio_samples = nullptr;
    s.nb_smp = 0;
    if (!(*s.back->fetchFrame)(&s.dvd_frame, &s.dvd_width, &s.dvd_height, &s.audio_samples, &s.nb_smp))
        return false;
    s.dvd_video_decoded = s.dvd_frame.y && s.dvd_frame.u && s.dvd_frame.v && s.dvd_width && s.dvd_height;
    s.dvd_audio_decoded = s.audio_samples && s.nb_smp;
    return true;
}

// A stream of microsecond timestamps carrying our own codec.
AVStream* NewStream(AVFormatContext* s, int id, AVMediaType type, AVCodecID codec, int format)
{
    AVStream* st = avformat_new_stream(s, nullptr);
    if (!st)
        return nullptr;
    st->id = id;
    st->codecpar->codec_type = type;
    st->codecpar->codec_id = codec;
    st->codecpar->codec_tag = 0;
    st->codecpar->format = format;
    st->time_base = AVRational{1, 1000000};
    st->pts_wrap_bits = 33;
    st->duration = s->duration;
    return st;
}

int StartTitleSet(AVFormatContext* s, FormatParameters& params);

int OpenHeader(AVFormatContext* s, FormatParameters& params)
{
    IfoState& st = g_state;
    // Where the back end lives; "ffplay" in front marks the player.
    std::string path(params.ifo_ac3_filename, strnlen(params.ifo_ac3_filename, sizeof params.ifo_ac3_filename));
    if (path.compare(0, std::strlen(kPreviewPrefix), kPreviewPrefix) == 0) {
        path.erase(0, std::strlen(kPreviewPrefix));
        g_previewMode = 1;
    }
    std::memset(params.ifo_ac3_filename, 0, sizeof params.ifo_ac3_filename);

    // The back end.
    const DiscAccessSymbols* back = DiscAccessLibrary::Get();
    {
        std::lock_guard<std::mutex> lock(g_lock);
        if (st.open) {
            std::fprintf(stderr, "A DVD title set is already open; %s must wait until it is closed.\n", s->url);
            return kMediaErrUnknown;
        }
        if (!back || !back->LoadDVDLibs(path.c_str())) {
            std::fprintf(stderr, "Load DVD libraries error in ifo.c. Path: %s \n", path.c_str());
            return kMediaErrUnknown;
        }
        st.back = back;
        st.open = true;
    }
    const int rc = StartTitleSet(s, params);
    if (rc != 0)
        Release();
    return rc;
}

// The rest of the open, with the back end loaded.
int StartTitleSet(AVFormatContext* s, FormatParameters& params)
{
    IfoState& st = g_state;
    const DiscAccessSymbols* back = st.back;
    // Counters.
    ResetCounters();
    // The parts.
    const std::string url = s->url ? s->url : "";
    st.parts = FindIfoParts(IfoBaseName(url));
    // A disc's menu file plays nothing; what the user wants is beside it.
    if (st.parts.empty() && IsDiscMenuFile(url)) {
        std::fprintf(stderr, "%s\n", DiscMenuReason(url).c_str());
        return kMediaErrUnknown;
    }
    st.partNames.clear();
    for (const std::string& p : st.parts)
        st.partNames.push_back(p.c_str());
    // Start decoding; a title set the back end cannot read fails the open.
    (*back->setPass)(g_passMode.load());
    double inRate = 0;
    int chroma = 0, width = 0, height = 0;
    const int ok = (*back->initDecoding)(
        static_cast<int>(st.partNames.size()), st.partNames.data(), params.ifo_track, params.ifo_audio_format,
        params.ifo_subtitle, params.ifo_sub_offset, params.ifo_sub_color, params.ifo_use_aspi,
        params.ifo_downsampling, params.ifo_out_frame_rate, params.ifo_detect_24hz, params.ifo_force_24hz,
        params.ifo_volume, params.ifo_pgc, params.ifo_angle, params.ifo_idct, params.ifo_lum_filter,
        params.ifo_lum_gain, params.ifo_lum_offset, params.ifo_av_synch, params.ifo_deinterlace, params.ifo_dolby,
        params.ifo_save_buffer, params.ifo_save_buffer_loc, params.ifo_ac3_filename, &inRate, &chroma, &width,
        &height);
    if (!ok || width <= 0 || height <= 0) {
        std::fprintf(stderr, "The DVD title set cannot be read (%zu VOB files found): %s\n", st.parts.size(), s->url);
        return kMediaErrUnknown;
    }
    // Sound rate.
    const int rate = DvdAudioRate(params.ifo_downsampling, (*back->sampleFrequency)());
    // Duration of the chosen chain.
    st.chainSeconds = DvdChainDuration(*back->pgcInfo, params.ifo_pgc);
    s->duration = static_cast<int64_t>(st.chainSeconds * 1000000.0);
    SetContextIfoPgc(s, params.ifo_pgc);

    // The video stream.
    AVStream* video = NewStream(s, 0, AVMEDIA_TYPE_VIDEO, kIfoVideoCodec, AV_PIX_FMT_YUV420P);
    if (!video)
        return kMediaErrNoMem;
    AVCodecParameters* vp = video->codecpar;
    vp->width = width;
    vp->height = height;
    vp->bit_rate = 0;
    const AVRational sar = DvdSampleAspect((*back->aspect)(), width, height);
    if (sar.den != 0) {
        video->sample_aspect_ratio = sar;
        vp->sample_aspect_ratio = sar;
    }
    const DvdOutFrameRate fr = DvdOutFrameRateFor(params.ifo_out_frame_rate);
    video->r_frame_rate = video->avg_frame_rate = AVRational{fr.num, fr.den};
    st.dvd_video_frame = fr.fps;

    // The sound stream.
    AVStream* audio = NewStream(s, 1, AVMEDIA_TYPE_AUDIO, kIfoAudioCodec, AV_SAMPLE_FMT_S16);
    if (!audio)
        return kMediaErrNoMem;
    AVCodecParameters* ap = audio->codecpar;
    ap->sample_rate = rate;
    av_channel_layout_default(&ap->ch_layout, 2);
    ap->bit_rate = 8LL * rate;
    ap->block_align = 32;
    ap->bits_per_coded_sample = 16;
    st.audio_channels = 2;
    st.audio_sample_rate = rate;
    return 0;
}

int MakePacket(AVPacket* pkt, int size, int streamIndex, double& nextPts, int64_t duration)
{
    if (av_new_packet(pkt, size) < 0)
        return kMediaErrIo;
    pkt->stream_index = streamIndex;
    pkt->pts = pkt->dts = static_cast<int64_t>(nextPts);
    pkt->duration = duration;
    pkt->flags |= AV_PKT_FLAG_KEY;
    nextPts += double(duration);
    return 0;
}

// The packet reader's way out when a fetch fails: move on a second or more
// and go on when the back end lands within reach, else end the stream.
int Recover(AVFormatContext* s)
{
    IfoState& st = g_state;
    const double t0 = BackEndTime();
    bool moved = false;
    for (int i = 0; i < kRecoveryTries && !moved; ++i) {
        const int64_t at = static_cast<int64_t>((t0 + i) * 1000000.0 + 1000000.0);
        (*st.back->reinit)(at);
        moved = ifo_read_seek(s, 0, at, 0) == 0;
    }
    if (moved && Fetch()) {
        const double t1 = BackEndTime();
        if (static_cast<int64_t>(std::fabs(t1 - t0)) <= static_cast<int64_t>(kRecoveryMaxJump))
            return 0;
    }
    // Whether the chain played to its end or broke off before it.
    const double end = t0 + 1.0 / st.dvd_video_frame;
    return end >= st.chainSeconds - kEndSlack ? AVERROR_EOF : kMediaErrUnknown;
}

AVInputFormat MakeFormat()
{
    AVInputFormat f{};
    f.name = "ifo";
    f.long_name = "DVD ifo format";
    f.read_probe = ifo_probe;
    f.read_header = ifo_read_header;
    f.read_packet = ifo_read_packet;
    f.read_close = ifo_read_close;
    f.read_seek = ifo_read_seek;
    // A failed seek stays failed: libavformat must not fall back to its own
    // search, which would read the title set through to find a position.
    f.flags = AVFMT_NOBINSEARCH | AVFMT_NOGENSEARCH | AVFMT_NO_BYTE_SEEK;
    return f;
}

} // namespace

const AVInputFormat* IfoInputFormat()
{
    static const AVInputFormat format = MakeFormat();
    return &format;
}

bool IsTitleSetName(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && strcasecmp(name.c_str() + dot + 1, "ifo") == 0;
}

int ifo_probe(const AVProbeData* probe)
{
    return IsTitleSetName(probe && probe->filename ? probe->filename : "") ? 1 : 0;
}

int ifo_read_header(AVFormatContext* s)
{
    FormatParameters none;
    FormatParameters* params = GetFormatParameters(s);
    return OpenHeader(s, params ? *params : none);
}

int ifo_read_packet(AVFormatContext* s, AVPacket* pkt)
{
    IfoState& st = g_state;
    if (!st.open || !st.back)
        return kMediaErrUnknown;
    for (;;) {
        if (st.dvd_video_decoded) {
            st.dvd_video_decoded = false;
            const dah::PackedYuv420 layout{st.dvd_width, st.dvd_height};
            if (!layout.Valid())
                continue;  // no picture can have that size: none
            const int64_t duration = static_cast<int64_t>(1000000.0 / st.dvd_video_frame);
            if (MakePacket(pkt, static_cast<int>(layout.TotalBytes()), 0, st.next_video_pts, duration) < 0)
                return kMediaErrIo;
            std::memcpy(pkt->data, st.dvd_frame.y, layout.LumaBytes());
            std::memcpy(pkt->data + layout.UOffset(), st.dvd_frame.u, layout.ChromaBytes());
            std::memcpy(pkt->data + layout.VOffset(), st.dvd_frame.v, layout.ChromaBytes());
            return pkt->size;
        }
        if (st.dvd_audio_decoded && st.audio_samples && st.nb_smp) {
            st.dvd_audio_decoded = false;
            const int64_t duration = DvdSampleDuration(st.nb_smp, st.audio_channels, st.audio_sample_rate);
            if (MakePacket(pkt, st.nb_smp * 2, 1, st.audio_next_pts, duration) < 0)
                return kMediaErrIo;
            std::memcpy(pkt->data, st.audio_samples, size_t(st.nb_smp) * 2);
            return pkt->size;
        }
        st.dvd_audio_decoded = false;
        if (Fetch())
            continue;
        const int rc = Recover(s);
        if (rc != 0)
            return rc;
    }
}

int ifo_read_seek(AVFormatContext* s, int, int64_t timestamp, int)
{
    IfoState& st = g_state;
    if (!st.open || !st.back)
        return kMediaErrUnknown;
    const double t = double(timestamp) / 1000000.0;
    int32_t sector = 0;
    // A time at or past the chain's end has no cell: the seek fails and
    // nothing moves.
    if (!DvdSectorForTime(*st.back->pgcInfo, GetContextIfoPgc(s), t, sector))
        return kMediaErrUnknown;
    const int rc = (*st.back->seekSector)(sector) ? 0 : kMediaErrUnknown;
    // Packets after a seek are stamped from where the back end landed, so
    // that readers other than the player (the engine's start point) see the
    // time they asked for; the player has them stamped so after a failed
    // seek too.
    if (rc == 0 || g_previewMode.load()) {
        st.next_video_pts = st.audio_next_pts = BackEndTime() * 1000000.0;
        st.dvd_video_decoded = st.dvd_audio_decoded = false;
    }
    return rc;
}

int ifo_read_close(AVFormatContext*)
{
    Release();
    return 0;
}

void ifo_init(FormatRegistry& registry)
{
    registry.AddInput(IfoInputFormat());
    registry.AddDecoder(IfoVideoDecoder());
    registry.AddDecoder(IfoAudioDecoder());
}

} // namespace mvx

extern "C" {

int64_t ifo_get_cur_time()
{
    std::lock_guard<std::mutex> lock(mvx::g_lock);
    if (!mvx::g_state.open || !mvx::g_state.back || !*mvx::g_state.back->currentTime)
        return 0;
    return static_cast<int64_t>(mvx::BackEndTime() * 1000.0);
}

void ifo_set_volume(double volume)
{
    std::lock_guard<std::mutex> lock(mvx::g_lock);
    if (mvx::g_state.open && mvx::g_state.back && *mvx::g_state.back->setVolume)
        (*mvx::g_state.back->setVolume)(volume);
}

void ifo_set_pass_mode(int passmode)
{
    std::lock_guard<std::mutex> lock(mvx::g_lock);
    if (mvx::g_state.open && mvx::g_state.back && *mvx::g_state.back->setPreview)
        (*mvx::g_state.back->setPreview)(passmode);
}

void ifo_set_only_audio_pass() { mvx::g_passMode = 3; }

}
