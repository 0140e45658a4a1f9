/*
 * Decodes the video and audio of a clip up to a time limit and converts each picture to BGR24 at a
 * fixed size and each sound frame to 16-bit stereo, discarding the results. OpenDecoder makes a
 * single-threaded decoder per stream, and the main loop sends each packet to its stream's decoder
 * and drains every frame it returns. The scaler and resampler are created lazily from the first
 * frame and shared by all later frames. With Pace::ClipTime the loop sleeps so that no picture is
 * converted before its own time after the start.
 */
#include "BareConvertLoop.h"

#include <chrono>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace bench {

namespace {

// Returns null when avcodec_open2 fails, because avcodec_free_context also nulls c.
AVCodecContext* OpenDecoder(const AVStream* st)
{
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    AVCodecContext* c = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(c, st->codecpar);
    // One decoding thread keeps the CPU time comparable between runs.
    c->thread_count = 1;
    if (avcodec_open2(c, codec, nullptr) < 0)
        avcodec_free_context(&c);
    return c;
}

} // namespace

bool BareConvertLoop(const std::string& clip, double seconds, int width, int height, Pace pace)
{
    AVFormatContext* ic = nullptr;
    if (avformat_open_input(&ic, clip.c_str(), nullptr, nullptr) < 0)
        return false;
    avformat_find_stream_info(ic, nullptr);
    const int vi = av_find_best_stream(ic, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int ai = av_find_best_stream(ic, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // A clip needs both a video and an audio stream; with either missing nothing is decoded.
    if (vi < 0 || ai < 0) {
        avformat_close_input(&ic);
        return false;
    }
    AVCodecContext* vdec = OpenDecoder(ic->streams[vi]);
    AVCodecContext* adec = OpenDecoder(ic->streams[ai]);
    SwsContext* sws = nullptr;
    SwrContext* swr = nullptr;
    // BGR24 takes 3 bytes per pixel, so 640x360 gives 691200 bytes, reused for every picture.
    std::vector<uint8_t> picture(static_cast<size_t>(width) * 3 * height);
    // Holds 48000 stereo 16-bit sample frames at 4 bytes each, matching the 48000 passed to
    // swr_convert.
    std::vector<uint8_t> sound(4 * 48000);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // If either decoder failed, the loop never runs and the function returns false after releasing
    // everything.
    bool ok = vdec && adec;
    const auto start = std::chrono::steady_clock::now();
    // Reading continues to the end of the file; packets past the limit are skipped rather than
    // ending the loop.
    while (ok && av_read_frame(ic, pkt) >= 0) {
        AVStream* st = ic->streams[pkt->stream_index];
        // Packets without a pts are always decoded. With a time base of 1/12800, pts 128000 is
        // 10.0 s, which is not below 10, so that packet is skipped.
        const bool inTime = pkt->pts == AV_NOPTS_VALUE || pkt->pts * av_q2d(st->time_base) < seconds;
        AVCodecContext* dec = pkt->stream_index == vi ? vdec : pkt->stream_index == ai ? adec : nullptr;
        if (dec && inTime && avcodec_send_packet(dec, pkt) >= 0) {
            while (avcodec_receive_frame(dec, frame) == 0) {
                if (dec == vdec) {
                    // The context is reused while the source size and format stay the same.
                    sws = sws_getCachedContext(sws, frame->width, frame->height,
                                               static_cast<AVPixelFormat>(frame->format), width,
                                               height, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr,
                                               nullptr, nullptr);
                    uint8_t* dst[4] = {picture.data()};
                    int stride[4] = {width * 3};
                    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
                    const int64_t ts = frame->best_effort_timestamp;
                    // A picture at ts 50 with a time base of 1/25 waits until 2 s after start.
                    if (pace == Pace::ClipTime && ts != AV_NOPTS_VALUE)
                        std::this_thread::sleep_until(
                            start + std::chrono::duration<double>(ts * av_q2d(st->time_base)));
                } else {
                    if (!swr) {
                        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
                        // Input and output rates are both the first frame's rate, so only layout
                        // and sample format change, never the rate.
                        swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, frame->sample_rate,
                                            &frame->ch_layout,
                                            static_cast<AVSampleFormat>(frame->format),
                                            frame->sample_rate, 0, nullptr);
                        swr_init(swr);
                    }
                    uint8_t* out[1] = {sound.data()};
                    swr_convert(swr, out, 48000, const_cast<const uint8_t**>(frame->extended_data),
                                frame->nb_samples);
                }
                // Releases the frame's buffers before the same frame is filled again.
                av_frame_unref(frame);
            }
        }
        av_packet_unref(pkt);
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    sws_freeContext(sws);
    swr_free(&swr);
    avcodec_free_context(&vdec);
    avcodec_free_context(&adec);
    avformat_close_input(&ic);
    return ok;
}

} // namespace bench
