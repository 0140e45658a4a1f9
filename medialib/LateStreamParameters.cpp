#include "medialib/LateStreamParameters.h"

#include "medialib/Decoder.h"
#include "medialib/MediaOpen.h"

#include <cstring>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace mvx {

namespace {

// Bytes of the file read at most: a stream that has not begun by then is
// taken to be empty (a broadcast may name a sound it never sends).
constexpr int64_t kReadBytes = int64_t(128) << 20;

struct ContextFree { void operator()(AVCodecContext* c) const { avcodec_free_context(&c); } };
struct PacketFree { void operator()(AVPacket* p) const { av_packet_free(&p); } };
struct FrameFree { void operator()(AVFrame* f) const { av_frame_free(&f); } };
using CodecContextPtr = std::unique_ptr<AVCodecContext, ContextFree>;

bool ProgramOrTransportStream(const AVFormatContext* ic)
{
    return ic->iformat && (std::strcmp(ic->iformat->name, "mpeg") == 0 || std::strcmp(ic->iformat->name, "mpegts") == 0);
}

// A decoder for one lacking stream, opened at its first packet.
struct Pending {
    CodecContextPtr decoder;
    bool tried = false;  // an open was tried (it may have failed)
    bool found = false;
};

CodecContextPtr OpenFor(const AVCodecParameters* par)
{
    const AVCodec* codec = FindLavcDecoder(par->codec_id);
    if (!codec)
        return nullptr;
    CodecContextPtr ctx(avcodec_alloc_context3(codec));
    if (!ctx || avcodec_parameters_to_context(ctx.get(), par) < 0)
        return nullptr;
    ctx->codec_id = codec->id;
    ctx->thread_count = 1;
    if (avcodec_open2(ctx.get(), codec, nullptr) < 0)
        return nullptr;
    return ctx;
}

// Sets what `st` lacks from the first frame its decoder gave.
void TakeFrom(AVStream* st, const AVCodecContext* decoder, const AVFrame* frame)
{
    AVCodecParameters* par = st->codecpar;
    // The rate the stream's own headers tell (an MPEG sound frame's, a
    // sequence header's), which the list shows.
    if (par->bit_rate <= 0 && decoder->bit_rate > 0)
        par->bit_rate = decoder->bit_rate;
    if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
        par->sample_rate = frame->sample_rate;
        av_channel_layout_uninit(&par->ch_layout);
        av_channel_layout_copy(&par->ch_layout, &frame->ch_layout);
        par->format = frame->format;
        if (par->frame_size <= 0)
            par->frame_size = frame->nb_samples;
    } else {
        par->width = frame->width;
        par->height = frame->height;
        par->format = frame->format;
        if (par->sample_aspect_ratio.num <= 0)
            par->sample_aspect_ratio = frame->sample_aspect_ratio;
        // The rate the stream's own headers tell, where the library found none.
        const AVRational rate = decoder->framerate;
        if (rate.num > 0 && rate.den > 0) {
            if (st->avg_frame_rate.num <= 0 || st->avg_frame_rate.den <= 0)
                st->avg_frame_rate = rate;
            if (st->r_frame_rate.num <= 0 || st->r_frame_rate.den <= 0)
                st->r_frame_rate = rate;
        }
    }
}

bool FrameTells(const AVCodecParameters* par, const AVFrame* frame)
{
    if (par->codec_type == AVMEDIA_TYPE_AUDIO)
        return frame->sample_rate > 0 && frame->ch_layout.nb_channels > 0;
    return frame->width > 0 && frame->height > 0;
}

// Decodes `packet` for its stream; true once a frame has told the stream's
// parameters (they are then set).
bool Decode(AVStream* st, Pending& pending, const AVPacket* packet, AVFrame* frame)
{
    if (!pending.tried) {
        pending.tried = true;
        pending.decoder = OpenFor(st->codecpar);
    }
    if (!pending.decoder || avcodec_send_packet(pending.decoder.get(), packet) < 0)
        return false;
    while (avcodec_receive_frame(pending.decoder.get(), frame) >= 0) {
        const bool tells = FrameTells(st->codecpar, frame);
        if (tells)
            TakeFrom(st, pending.decoder.get(), frame);
        av_frame_unref(frame);
        if (tells)
            return true;
    }
    return false;
}

} // namespace

bool LacksParameters(const AVStream* st)
{
    const AVCodecParameters* par = st->codecpar;
    if (par->codec_type == AVMEDIA_TYPE_AUDIO)
        return par->sample_rate <= 0 || par->ch_layout.nb_channels <= 0;
    if (par->codec_type == AVMEDIA_TYPE_VIDEO)
        return !(st->disposition & AV_DISPOSITION_ATTACHED_PIC) && (par->width <= 0 || par->height <= 0);
    return false;
}

namespace {

// Sound whose every frame tells its bit rate, found without one: the
// library met its first frames too late to read them.
bool LacksBitRate(const AVStream* st)
{
    const AVCodecParameters* par = st->codecpar;
    const AVCodecID id = par->codec_id;
    return par->codec_type == AVMEDIA_TYPE_AUDIO && par->bit_rate <= 0 &&
           (id == AV_CODEC_ID_MP1 || id == AV_CODEC_ID_MP2 || id == AV_CODEC_ID_MP3 || id == AV_CODEC_ID_AC3);
}

// Whether `st`'s first frame is to be decoded for what the file's start
// did not tell of it.
bool Wanted(const AVStream* st) { return LacksParameters(st) || LacksBitRate(st); }

} // namespace

void FindLateStreamParameters(AVFormatContext* ic)
{
    if (!ProgramOrTransportStream(ic) || !ic->pb)
        return;
    int waiting = 0;
    for (unsigned i = 0; i < ic->nb_streams; ++i) {
        const AVStream* st = ic->streams[i];
        waiting += Wanted(st) && st->discard < AVDISCARD_ALL && FindLavcDecoder(st->codecpar->codec_id);
    }
    const std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    const std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    if (waiting == 0 || !packet || !frame)
        return;
    // Only the lacking streams are read (and any met on the way); what the
    // caller had asked of the others comes back afterwards.
    std::vector<AVDiscard> kept;
    for (unsigned i = 0; i < ic->nb_streams; ++i) {
        AVStream* st = ic->streams[i];
        kept.push_back(st->discard);
        if (!Wanted(st))
            st->discard = AVDISCARD_ALL;
    }
    if (avformat_seek_file(ic, -1, INT64_MIN, 0, INT64_MAX, AVSEEK_FLAG_BYTE) >= 0) {
        // Streams past those the file had at the start come into being as
        // they are met, and are looked at too, but not waited for.
        std::vector<Pending> pending(ic->nb_streams);
        const size_t atStart = pending.size();
        while (waiting > 0 && avio_tell(ic->pb) <= kReadBytes && !Interrupted(ic) &&
               av_read_frame(ic, packet.get()) >= 0) {
            const int index = packet->stream_index;
            if (index >= 0 && static_cast<unsigned>(index) < ic->nb_streams) {
                if (static_cast<size_t>(index) >= pending.size())
                    pending.resize(ic->nb_streams);
                AVStream* st = ic->streams[index];
                Pending& p = pending[static_cast<size_t>(index)];
                if (!p.found && Wanted(st) && Decode(st, p, packet.get(), frame.get())) {
                    p.found = true;
                    p.decoder.reset();
                    waiting -= static_cast<size_t>(index) < atStart && kept[static_cast<size_t>(index)] < AVDISCARD_ALL;
                }
            }
            av_packet_unref(packet.get());
        }
    }
    for (size_t i = 0; i < kept.size() && i < ic->nb_streams; ++i)
        ic->streams[i]->discard = kept[i];
    avformat_seek_file(ic, -1, INT64_MIN, 0, INT64_MAX, AVSEEK_FLAG_BYTE);
}

} // namespace mvx
