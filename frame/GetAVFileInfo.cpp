#include "frame/GetAVFileInfo.h"

#include "frame/ChildProbe.h"
#include "medialib/Decoder.h"
#include "medialib/DiscAccessLibrary.h"
#include "medialib/DisplayTurn.h"
#include "medialib/IfoInput.h"
#include "medialib/KeptStreamParameters.h"
#include "medialib/LateStreamParameters.h"
#include "medialib/LaterPartStreams.h"
#include "medialib/PartFinder.h"
#include "medialib/MediaOpen.h"
#include "medialib/TitleSetRates.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixdesc.h>
}

namespace mvx {

namespace {

struct CodecContextFree {
    void operator()(AVCodecContext* ctx) const { avcodec_free_context(&ctx); }
};

// " (hq)" when the stream's codec settings ask for rate-distortion
// macroblock decisions.
wxString HqSuffix(const AVCodecParameters* params)
{
    std::unique_ptr<AVCodecContext, CodecContextFree> ctx(avcodec_alloc_context3(nullptr));
    if (!ctx || avcodec_parameters_to_context(ctx.get(), params) < 0)
        return wxString();
    return ctx->mb_decision ? wxString(" (hq)") : wxString();
}

float FrameRate(const AVStream* st)
{
    AVRational rate = st->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = st->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        return 0.f;
    return static_cast<float>(rate.num) / static_cast<float>(rate.den);
}

_VideoStreamInfo VideoInfo(const AVStream* st, const wxString& codec)
{
    const AVCodecParameters* par = st->codecpar;
    _VideoStreamInfo v;
    v.codec = wxString::Format("%s%s", codec, HqSuffix(par));
    if (par->codec_id == AV_CODEC_ID_RAWVIDEO) {
        const char* pix = av_get_pix_fmt_name(static_cast<AVPixelFormat>(par->format));
        v.codec += wxString(", ") + (pix ? pix : "none");
    }
    if (par->width != 0) {
        // The size the pictures are shown at: the engine turns a phone's
        // sideways pictures upright, and the queue asks it for this size
        // when the profile leaves the size to the source.
        v.width = par->width;
        v.height = par->height;
        ShownSize(DisplayTurn(st), v.width, v.height);
        v.frameRate = FrameRate(st);
    }
    v.bitRate = static_cast<int>(par->bit_rate);
    return v;
}

// The media layer's interrupt: set once the probe's result is not wanted.
int StopAsked(void* flag)
{
    return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

} // namespace

void SplitDuration(int64_t duration, _QVOFileInfo& info)
{
    const int64_t total = duration / 1000000;
    info.microseconds = static_cast<int>(duration % 1000000);
    info.hours = static_cast<int>(total / 3600);
    info.minutes = static_cast<int>(total / 60 - int64_t(info.hours) * 60);
    info.seconds = static_cast<int>(total % 60);
}

wxString StreamCodecText(const AVCodecParameters* par)
{
    if (const char* decoder = FindDecoderName(par->codec_id)) {
        // MPEG audio is named by its layer, whichever decoder variant serves it.
        switch (par->codec_id) {
        case AV_CODEC_ID_MP1: return "mp1";
        case AV_CODEC_ID_MP2: return "mp2";
        case AV_CODEC_ID_MP3: return "mp3";
        default: return decoder;
        }
    }
    if (par->codec_id == AV_CODEC_ID_MPEG2TS)
        return "mpeg2ts";
    if (par->codec_id != AV_CODEC_ID_NONE)
        if (const AVCodecDescriptor* desc = avcodec_descriptor_get(par->codec_id))
            return desc->name;
    const uint32_t tag = par->codec_tag;
    if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
        wxString text;
        for (int i = 0; i < 4; ++i)
            text += wxUniChar(static_cast<unsigned char>((tag >> (8 * i)) & 0xFF));
        return text;
    }
    return wxString::Format("0x%04x", tag);
}

int AudioBitRate(const AVCodecParameters* par)
{
    const int64_t base = int64_t(par->sample_rate) * par->ch_layout.nb_channels;
    switch (par->codec_id) {
    case AV_CODEC_ID_PCM_S16LE:
    case AV_CODEC_ID_PCM_S16BE:
    case AV_CODEC_ID_PCM_U16LE:
    case AV_CODEC_ID_PCM_U16BE:
        return static_cast<int>(base * 16);
    case AV_CODEC_ID_PCM_S8:
    case AV_CODEC_ID_PCM_U8:
    case AV_CODEC_ID_PCM_MULAW:
    case AV_CODEC_ID_PCM_ALAW:
        return static_cast<int>(base * 8);
    default:
        return static_cast<int>(par->bit_rate);
    }
}

} // namespace mvx

bool mvx::ProbeInProcess(const std::string& path, _QVOFileInfo& info, const std::atomic<bool>* stop)
{
    mvx::InputContextPtr ic;
    // A DVD title set is shown at the rates it converts at: its own.
    mvx::FormatParameters params = mvx::OwnRateParameters(path);
    const AVIOInterruptCB interrupt{mvx::StopAsked, const_cast<std::atomic<bool>*>(stop)};
    // Only regular files are read, but a DVD title set is judged as a whole
    // by its reader, which reads neither its IFO file through this open nor
    // waits on a copy that is no regular file: the IFO file may be a pipe
    // or empty while its backup copy is sound.
    const mvx::SourceKinds kinds = mvx::IsTitleSetName(path) ? mvx::SourceKinds::Any : mvx::SourceKinds::RegularOnly;
    if (mvx::av_open_input_file(ic, path, nullptr, 0, &params, stop ? &interrupt : nullptr, kinds) < 0)
        return false;
    // Whatever it finds is used; its failure leaves what the open gave.
    avformat_find_stream_info(ic.get(), nullptr);
    if (stop && *stop)
        return false;
    // A program or transport stream joined from recordings is listed with
    // the length of all its parts.
    const unsigned streams = ic->nb_streams;
    mvx::PartTable parts;
    {
        // The streams are listed with the settings they start with.
        const mvx::KeptStreamParameters kept(ic.get());
        parts = mvx::FindParts(ic.get());
    }
    if (stop && *stop)
        return false;
    // A stream that starts late, or only in a later part, is read on until
    // its settings are known. Of the streams met past those found above,
    // the sound and picture streams whose settings are known are listed,
    // as are those only a later part read by its own tables carries.
    mvx::FindLateStreamParameters(ic.get());
    if (stop && *stop)
        return false;
    mvx::AddLaterPartStreams(ic.get(), parts);
    if (stop && *stop)
        return false;

    if (ic->duration != AV_NOPTS_VALUE)
        mvx::SplitDuration(ic->duration, info);
    info.bitRate = ic->bit_rate != 0 ? static_cast<int>(ic->bit_rate) : -1;

    for (unsigned i = 0; i < ic->nb_streams; ++i) {
        const AVStream* st = ic->streams[i];
        const AVCodecParameters* par = st->codecpar;
        if (i >= streams && ((par->codec_type != AVMEDIA_TYPE_VIDEO && par->codec_type != AVMEDIA_TYPE_AUDIO) ||
                             mvx::LacksParameters(st)))
            continue;
        const wxString codec = mvx::StreamCodecText(par);
        switch (par->codec_type) {
        case AVMEDIA_TYPE_VIDEO:
            info.videoStreams.push_back(mvx::VideoInfo(st, codec));
            break;
        case AVMEDIA_TYPE_AUDIO:
            info.audioStreams.push_back(
                {codec, par->ch_layout.nb_channels, mvx::AudioBitRate(par), par->sample_rate});
            break;
        case AVMEDIA_TYPE_DATA:
            info.dataStreams.push_back({codec, static_cast<int>(par->bit_rate)});
            break;
        default:
            break;
        }
    }
    return true;
}

bool GetAVFileInfo(const wxString& path, _QVOFileInfo& info)
{
    wxString failure;
    return GetAVFileInfo(path, info, failure);
}

bool GetAVFileInfo(const wxString& path, _QVOFileInfo& info, wxString& failure, const std::atomic<bool>* stop)
{
    info.path = path;
    info.hours = info.minutes = info.seconds = info.microseconds = 0;
    info.bitRate = 0;
    info.videoStreams.clear();
    info.audioStreams.clear();
    info.dataStreams.clear();
    failure.clear();

    const std::string bytes(path.fn_str());
    if (!mvx::IsTitleSetName(bytes))
        return mvx::ProbeInProcess(bytes, info, stop);
    const wxString program = wxString(mvx::DiscAccessLibrary::Folder().c_str(), wxConvFile) + wxT("/") + mvx::kProbeProgramName;
    _QVOFileInfo read;
    read.path = path;
    if (!mvx::ProbeInChild(program, path, mvx::kChildProbeTimeLimitMs, read, failure, stop))
        return false;
    info = read;
    return true;
}
