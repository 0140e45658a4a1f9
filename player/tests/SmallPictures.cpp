/*
 * Decodes the first pictures of a file's best video stream into kSmallWidth by kSmallHeight grey
 * pictures with start-relative times, reads a container's duration, and scores two such pictures
 * by mean absolute difference. ReadSmallPictures opens the file and decoder, then alternates
 * between sending the chosen stream's packets and draining ready frames through one cached scaler.
 * A final flush collects frames the decoder still holds. Any failure before decoding returns an
 * empty list.
 */
#include "player/tests/SmallPictures.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstdlib>

namespace mvx::player::test {

std::vector<SmallPicture> ReadSmallPictures(const std::string& path, int count)
{
    std::vector<SmallPicture> out;
    AVFormatContext* ic = nullptr;
    if (avformat_open_input(&ic, path.c_str(), nullptr, nullptr) != 0)
        return out;
    const AVCodec* codec = nullptr;
    // Stream info must be read before a stream is picked; if reading it fails, index -1 leaves dec
    // null and sends control straight to the cleanup.
    const int index = avformat_find_stream_info(ic, nullptr) >= 0
                          ? av_find_best_stream(ic, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0)
                          : -1;
    AVCodecContext* dec = index >= 0 ? avcodec_alloc_context3(codec) : nullptr;
    if (!dec || avcodec_parameters_to_context(dec, ic->streams[index]->codecpar) < 0 ||
        avcodec_open2(dec, codec, nullptr) < 0) {
        // This single cleanup serves all three failures, including the one where no context was
        // allocated.
        avcodec_free_context(&dec);
        avformat_close_input(&ic);
        return out;
    }
    const AVRational tb = ic->streams[index]->time_base;
    // start_time is in AV_TIME_BASE units (microseconds), hence the division by 1e6 below.
    const int64_t start = ic->start_time != AV_NOPTS_VALUE ? ic->start_time : 0;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* sws = nullptr;
    // Drains every frame the decoder has ready until count pictures are held; the scaler is
    // rebuilt only when a frame's size or format changes.
    auto take = [&] {
        while (static_cast<int>(out.size()) < count && avcodec_receive_frame(dec, frame) == 0) {
            sws = sws_getCachedContext(sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                       kSmallWidth, kSmallHeight, AV_PIX_FMT_GRAY8, SWS_AREA, nullptr, nullptr,
                                       nullptr);
            SmallPicture p;
            p.grey.resize(kSmallWidth * kSmallHeight);
            uint8_t* dst[4] = {p.grey.data(), nullptr, nullptr, nullptr};
            // The grey buffer has no row padding, so its stride is just the width.
            int lines[4] = {kSmallWidth, 0, 0, 0};
            sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, lines);
            const int64_t pts = frame->best_effort_timestamp;
            // Example: pts 3003 in a 1/30000 time base with start_time 100000 gives 0.1001 - 0.1 =
            // 0.0001 s; frames without a timestamp get 0.
            p.seconds = pts == AV_NOPTS_VALUE ? 0 : pts * av_q2d(tb) - start / 1e6;
            out.push_back(std::move(p));
        }
    };
    while (static_cast<int>(out.size()) < count && av_read_frame(ic, packet) >= 0) {
        if (packet->stream_index == index)
            avcodec_send_packet(dec, packet);
        av_packet_unref(packet);
        take();
    }
    // A null packet starts draining, so the last take collects frames the decoder was still
    // holding.
    avcodec_send_packet(dec, nullptr);
    take();
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&dec);
    avformat_close_input(&ic);
    return out;
}

double ContainerSeconds(const std::string& path)
{
    AVFormatContext* ic = nullptr;
    if (avformat_open_input(&ic, path.c_str(), nullptr, nullptr) != 0)
        return 0;
    double seconds = 0;
    if (avformat_find_stream_info(ic, nullptr) >= 0 && ic->duration != AV_NOPTS_VALUE)
        seconds = ic->duration / 1e6;
    avformat_close_input(&ic);
    return seconds;
}

double Difference(const SmallPicture& a, const SmallPicture& b)
{
    // Mismatched or empty pictures score 255, the largest mean difference 8-bit values can have.
    if (a.grey.size() != b.grey.size() || a.grey.empty())
        return 255;
    long sum = 0;
    for (size_t i = 0; i < a.grey.size(); ++i)
        sum += std::abs(int(a.grey[i]) - int(b.grey[i]));
    return double(sum) / a.grey.size();
}

} // namespace mvx::player::test
