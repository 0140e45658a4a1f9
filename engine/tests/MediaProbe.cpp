/*
 * Reads a media file back with libavformat into a ProbedMedia: its container format, its metadata
 * tags and, for each stream, codec, picture size, frame rate, display aspect, sample rate,
 * channels, packet count, byte total and seconds spanned. ProbeMedia reads every packet once,
 * gathering each stream's earliest start, latest end, count and bytes in vectors indexed by stream
 * index. It then builds one ProbedStream per stream, in stream order. Find and Tag search those
 * results in order and return the first match.
 */
#include "engine/tests/MediaProbe.h"

#include <algorithm>
#include <limits>

extern "C" {
#include <libavformat/avformat.h>
}

namespace mvx::test {

const ProbedStream* ProbedMedia::Find(const std::string& kind) const
{
    for (const auto& s : streams)
        if (s.kind == kind)
            return &s;
    return nullptr;
}

// An absent key and a key whose value is empty both give an empty string.
std::string ProbedMedia::Tag(const std::string& key) const
{
    for (const auto& [k, v] : tags)
        if (k == key)
            return v;
    return {};
}

ProbedMedia ProbeMedia(const std::string& path)
{
    ProbedMedia media;
    AVFormatContext* ctx = nullptr;
    // A file that cannot be opened or analysed leaves opened false and streams empty, which
    // callers check first.
    if (avformat_open_input(&ctx, path.c_str(), nullptr, nullptr) < 0)
        return media;
    if (avformat_find_stream_info(ctx, nullptr) < 0) {
        avformat_close_input(&ctx);
        return media;
    }
    media.opened = true;
    media.format = ctx->iformat->name;
    const AVDictionaryEntry* tag = nullptr;
    // An empty key with AV_DICT_IGNORE_SUFFIX matches every entry, so passing the previous entry
    // back walks all the tags in order.
    while ((tag = av_dict_get(ctx->metadata, "", tag, AV_DICT_IGNORE_SUFFIX)))
        media.tags.emplace_back(tag->key, tag->value);
    // The starting extremes let a stream's first timed packet set both values; a stream with no
    // timed packet keeps first above last.
    std::vector<double> first(ctx->nb_streams, std::numeric_limits<double>::max());
    std::vector<double> last(ctx->nb_streams, std::numeric_limits<double>::lowest());
    std::vector<int> count(ctx->nb_streams, 0);
    std::vector<int64_t> bytes(ctx->nb_streams, 0);
    AVPacket* pkt = av_packet_alloc();
    while (av_read_frame(ctx, pkt) >= 0) {
        const AVStream* st = ctx->streams[pkt->stream_index];
        // Falls back to the decoding time when there is no presentation time; a packet with
        // neither still adds to count and bytes.
        const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
        if (ts != AV_NOPTS_VALUE) {
            const double start = ts * av_q2d(st->time_base);
            first[pkt->stream_index] = std::min(first[pkt->stream_index], start);
            // With a time base of 1/1000, a packet at 2000 lasting 40 ends at 2.04 s.
            last[pkt->stream_index] = std::max(last[pkt->stream_index], start + pkt->duration * av_q2d(st->time_base));
        }
        ++count[pkt->stream_index];
        bytes[pkt->stream_index] += pkt->size;
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        const AVStream* st = ctx->streams[i];
        const AVCodecParameters* p = st->codecpar;
        ProbedStream s;
        s.kind = p->codec_type == AVMEDIA_TYPE_VIDEO ? "video" : p->codec_type == AVMEDIA_TYPE_AUDIO ? "audio" : "other";
        s.codec = avcodec_get_name(p->codec_id);
        s.width = p->width;
        s.height = p->height;
        if (st->r_frame_rate.num > 0 && st->r_frame_rate.den > 0)
            s.frameRate = av_q2d(st->r_frame_rate);
        // An unknown sample aspect counts as square pixels; 720x576 with 16/15 gives a display
        // aspect of 1.333, and a height of 0, as for sound, leaves aspect at 0.
        AVRational sar = av_guess_sample_aspect_ratio(ctx, const_cast<AVStream*>(st), nullptr);
        if (sar.num <= 0)
            sar = AVRational{1, 1};
        if (p->height > 0)
            s.aspect = av_q2d(sar) * p->width / p->height;
        s.sampleRate = p->sample_rate;
        s.channels = p->ch_layout.nb_channels;
        s.packets = count[i];
        s.bytes = bytes[i];
        // Seconds stay 0 for a stream with no packets or no timed span.
        if (count[i] > 0 && last[i] > first[i])
            s.seconds = last[i] - first[i];
        media.streams.push_back(s);
    }
    avformat_close_input(&ctx);
    return media;
}

} // namespace mvx::test
