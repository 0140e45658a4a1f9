#include "medialib/KeptStreamParameters.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace mvx {

namespace {

// Packets of each sound stream handed to its parser at most, and packets of
// the file read at most, to find the first part's settings.
constexpr int kSoundPackets = 8;
constexpr int kReads = 512;

bool ProgramOrTransportStream(const AVFormatContext* ic)
{
    return ic->iformat && (std::strcmp(ic->iformat->name, "mpeg") == 0 || std::strcmp(ic->iformat->name, "mpegts") == 0);
}

bool MpegAudio(AVCodecID id)
{
    return id == AV_CODEC_ID_MP1 || id == AV_CODEC_ID_MP2 || id == AV_CODEC_ID_MP3;
}

struct ParserClose { void operator()(AVCodecParserContext* p) const { av_parser_close(p); } };
struct ContextFree { void operator()(AVCodecContext* c) const { avcodec_free_context(&c); } };
struct PacketFree { void operator()(AVPacket* p) const { av_packet_free(&p); } };

// One sound stream's parser, reading the settings its packets' headers show.
struct SoundHeaders {
    std::unique_ptr<AVCodecParserContext, ParserClose> parser;
    std::unique_ptr<AVCodecContext, ContextFree> settings;
    int packets = 0;
};

} // namespace

KeptStreamParameters::KeptStreamParameters(AVFormatContext* ic) : m_ic(ic)
{
    for (unsigned i = 0; i < ic->nb_streams; ++i) {
        std::unique_ptr<AVCodecParameters, ParametersFree> copy(avcodec_parameters_alloc());
        if (copy && avcodec_parameters_copy(copy.get(), ic->streams[i]->codecpar) < 0)
            copy.reset();
        m_kept.push_back(std::move(copy));
    }
    if (ProgramOrTransportStream(ic))
        TakeFirstSound();
}

KeptStreamParameters::~KeptStreamParameters()
{
    // Streams found while reading on are new, and keep what was found.
    for (size_t i = 0; i < m_kept.size() && i < m_ic->nb_streams; ++i)
        if (m_kept[i])
            avcodec_parameters_copy(m_ic->streams[i]->codecpar, m_kept[i].get());
}

void KeptStreamParameters::TakeFirstSound()
{
    std::vector<SoundHeaders> sound(m_kept.size());
    int waiting = 0;
    for (size_t i = 0; i < m_kept.size(); ++i) {
        const AVCodecParameters* par = m_kept[i].get();
        if (!par || par->codec_type != AVMEDIA_TYPE_AUDIO || m_ic->streams[i]->discard >= AVDISCARD_ALL)
            continue;
        sound[i].parser.reset(av_parser_init(par->codec_id));
        sound[i].settings.reset(avcodec_alloc_context3(nullptr));
        if (!sound[i].parser || !sound[i].settings)
            continue;
        sound[i].settings->sample_rate = 0;
        av_channel_layout_uninit(&sound[i].settings->ch_layout);
        ++waiting;
    }
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (!waiting || !packet || avformat_seek_file(m_ic, -1, INT64_MIN, 0, INT64_MAX, AVSEEK_FLAG_BYTE) < 0)
        return;
    for (int n = 0; n < kReads && waiting > 0 && av_read_frame(m_ic, packet.get()) >= 0; ++n) {
        const size_t i = static_cast<size_t>(packet->stream_index);
        if (i < sound.size() && sound[i].parser && sound[i].packets < kSoundPackets) {
            SoundHeaders& s = sound[i];
            // The parser may want a few frames in a row before it trusts a header.
            for (int at = 0; at < packet->size;) {
                uint8_t* out = nullptr;
                int outSize = 0;
                const int used = av_parser_parse2(s.parser.get(), s.settings.get(), &out, &outSize, packet->data + at,
                                                  packet->size - at, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
                if (used <= 0)
                    break;
                at += used;
            }
            AVCodecParameters* kept = m_kept[i].get();
            if (s.settings->sample_rate > 0 && s.settings->ch_layout.nb_channels > 0) {
                // A transport stream names MPEG audio of every layer alike;
                // the frames' headers tell the layer.
                if (MpegAudio(kept->codec_id) && MpegAudio(s.settings->codec_id))
                    kept->codec_id = s.settings->codec_id;
                kept->sample_rate = s.settings->sample_rate;
                av_channel_layout_uninit(&kept->ch_layout);
                av_channel_layout_copy(&kept->ch_layout, &s.settings->ch_layout);
                s.packets = kSoundPackets;
            } else {
                ++s.packets;
            }
            if (s.packets >= kSoundPackets)
                --waiting;
        }
        av_packet_unref(packet.get());
    }
    avformat_seek_file(m_ic, -1, INT64_MIN, 0, INT64_MAX, AVSEEK_FLAG_BYTE);
}

} // namespace mvx
