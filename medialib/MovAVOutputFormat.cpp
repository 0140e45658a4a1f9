/*
 * Connects the MP4-family writer to libavformat's muxing calls. Each writer format gets an
 * AVOutputFormat record whose callbacks translate libavformat's context into the writer's
 * MuxContext. The header callback builds that context from the streams and metadata and parks it
 * in the record's private data. The packet and trailer callbacks fetch it from there, and deinit
 * deletes it. The records are built once, on first lookup, and then stay unchanged.
 */
#include "medialib/MovAVOutputFormat.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/parseutils.h>
}

#include "medialib/MovOutputFormat.h"
#include "medialib/MovWriter.h"
#include "medialib/MuxContext.h"

namespace mvx {
namespace {

// libavformat allocates this zeroed; the writer's context lives behind it
// from the header until deinit.
struct BridgePriv {
    // Null until BridgeHeader stores the context, so Ctx, BridgeTrailer and BridgeDeinit see null
    // when the header was never written or failed before that point.
    MuxContext* ctx;
};

MuxContext* Ctx(AVFormatContext* s)
{
    return static_cast<BridgePriv*>(s->priv_data)->ctx;
}

// Returns the value for `key`, else for `fallback`, else an empty string; an absent numeric tag
// such as "track" thus reaches atoi as "" and becomes 0.
std::string Tag(AVFormatContext* s, const char* key, const char* fallback = nullptr)
{
    const AVDictionaryEntry* e = av_dict_get(s->metadata, key, nullptr, 0);
    if (!e && fallback)
        e = av_dict_get(s->metadata, fallback, nullptr, 0);
    return e ? e->value : "";
}

// With its duration flag 0, av_parse_time reads the tag as a date and gives microseconds, cut here
// to whole seconds; a missing or unparsable tag gives 0.
int64_t CreationTime(AVFormatContext* s)
{
    const std::string value = Tag(s, "creation_time");
    int64_t us = 0;
    if (value.empty() || av_parse_time(&us, value.c_str(), 0) < 0)
        return 0;
    return us / 1000000;
}

int BridgeHeader(AVFormatContext* s)
{
    auto ctx = std::make_unique<MuxContext>();
    ctx->format_name = s->oformat->name;
    ctx->oformat = FindMovOutputFormat(ctx->format_name);
    ctx->pb = s->pb;
    for (unsigned i = 0; i < s->nb_streams; ++i) {
        const AVStream* st = s->streams[i];
        MuxStream ms;
        ms.par.reset(avcodec_parameters_alloc());
        if (!ms.par || avcodec_parameters_copy(ms.par.get(), st->codecpar) < 0)
            return AVERROR(ENOMEM);
        const bool video = st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
        // A video stream's writer time base is the frame duration: avg_frame_rate 30000/1001 gives
        // 1001/30000, so each frame is one tick; without a valid rate the stream's own time base
        // is kept.
        ms.time_base = video && st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0
                           ? av_inv_q(st->avg_frame_rate)
                           : st->time_base;
        ms.bitexact = (s->flags & AVFMT_FLAG_BITEXACT) != 0;
        // The first video and the first audio stream set the bit rates; later streams of the same
        // type do not override them.
        if (video && !ctx->video_bit_rate)
            ctx->video_bit_rate = static_cast<int>(st->codecpar->bit_rate);
        if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && !ctx->audio_bit_rate)
            ctx->audio_bit_rate = static_cast<int>(st->codecpar->bit_rate);
        ctx->streams.push_back(std::move(ms));
    }
    ctx->title = Tag(s, "title");
    ctx->author = Tag(s, "author", "artist");
    ctx->copyright = Tag(s, "copyright");
    ctx->comment = Tag(s, "comment");
    ctx->album = Tag(s, "album");
    ctx->genre = Tag(s, "genre");
    ctx->year = std::atoi(Tag(s, "year", "date").c_str());
    ctx->track = std::atoi(Tag(s, "track").c_str());
    ctx->timestamp = CreationTime(s);

    // The context is handed to the private data before the writer's header runs, so BridgeDeinit
    // frees it even when mov_write_header fails.
    MuxContext* raw = ctx.release();
    static_cast<BridgePriv*>(s->priv_data)->ctx = raw;  // deinit releases it
    return mov_write_header(*raw) < 0 ? AVERROR(EINVAL) : 0;
}

int BridgePacket(AVFormatContext* s, AVPacket* pkt)
{
    MuxContext* ctx = Ctx(s);
    if (!ctx || !pkt || pkt->stream_index < 0 || pkt->stream_index >= static_cast<int>(ctx->streams.size()))
        return AVERROR(EINVAL);
    // The writer reads timestamps in its own stream time base.
    AVPacket timed = *pkt;
    // Rescales a copy so the caller's packet keeps its times: with stream time base 1/90000 and
    // writer time base 1001/30000, a pts of 3003 becomes 1.
    av_packet_rescale_ts(&timed, s->streams[pkt->stream_index]->time_base,
                         ctx->streams[static_cast<size_t>(pkt->stream_index)].time_base);
    return mov_write_packet(*ctx, timed) < 0 ? AVERROR(EIO) : 0;
}

int BridgeTrailer(AVFormatContext* s)
{
    MuxContext* ctx = Ctx(s);
    return ctx ? mov_write_trailer(*ctx) : AVERROR(EINVAL);
}

void BridgeDeinit(AVFormatContext* s)
{
    if (!s->priv_data)
        return;
    BridgePriv* priv = static_cast<BridgePriv*>(s->priv_data);
    delete priv->ctx;
    priv->ctx = nullptr;
}

AVOutputFormat MakeRecord(const MovOutputFormat& f)
{
    AVOutputFormat o;
    // Zeroing first leaves every field not set below null or zero.
    std::memset(&o, 0, sizeof o);
    o.name = f.name;
    o.long_name = f.long_name;
    o.mime_type = f.mime_type;
    o.extensions = f.extensions;
    o.audio_codec = f.audio_codec;
    o.video_codec = f.video_codec;
    o.subtitle_codec = AV_CODEC_ID_NONE;
    o.flags = AVFMT_GLOBALHEADER;
    // libavformat allocates this many zeroed bytes as priv_data, which is where BridgePriv lives.
    o.priv_data_size = sizeof(BridgePriv);
    o.write_header = BridgeHeader;
    o.write_packet = BridgePacket;
    o.write_trailer = BridgeTrailer;
    o.deinit = BridgeDeinit;
    return o;
}

struct Records {
    std::vector<AVOutputFormat> records;
    std::vector<const AVOutputFormat*> pointers;

    Records()
    {
        movenc_init();
        records.reserve(MovOutputFormats().size());
        for (const MovOutputFormat* f : MovOutputFormats())
            records.push_back(MakeRecord(*f));
        for (const AVOutputFormat& r : records)
            pointers.push_back(&r);
    }
};

const Records& TheRecords()
{
    // A function-local static is built once, on the first call, even with several threads. The
    // pointers refer into `records`, which is not changed after construction, so they stay valid.
    static const Records r;
    return r;
}

} // namespace

const std::vector<const AVOutputFormat*>& MovAVOutputFormats()
{
    return TheRecords().pointers;
}

const AVOutputFormat* FindMovAVOutputFormat(const char* name)
{
    for (const AVOutputFormat* f : MovAVOutputFormats())
        if (std::strcmp(f->name, name) == 0)
            return f;
    return nullptr;
}

} // namespace mvx
