/*
 * Measures the MPEG-4 encoder alone on the clip's decoded video. Pictures are decoded and cloned
 * into a batch. Each time the batch reaches kBatch, Encode times only the send and receive calls
 * and adds the time and count to EncoderRate. At end of input the decoder is flushed, the partial
 * batch is encoded, and a final call with an empty batch drains the encoder.
 */
#include "EncoderAlone.h"

#include "BareTranscode.h"

#include <chrono>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace bench {

namespace {

// Number of decoded pictures held in memory before each timed encoding pass.
constexpr size_t kBatch = 25;

bool Encode(AVCodecContext* enc, std::vector<AVFrame*>& batch, AVPacket* pkt, EncoderRate& rate)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (AVFrame* f : batch) {
        // Pictures are numbered consecutively across batches, one tick each in the encoder's 1/fps
        // time base, whatever the source timestamps were. rate.frames is therefore the number of
        // pictures sent.
        f->pts = rate.frames++;
        f->pict_type = AV_PICTURE_TYPE_NONE;
        if (avcodec_send_frame(enc, f) < 0)
            return false;
        // Packets are discarded at once; only the encoder's work is timed.
        while (avcodec_receive_packet(enc, pkt) >= 0)
            av_packet_unref(pkt);
    }
    if (batch.empty()) {  // the end: drain
        avcodec_send_frame(enc, nullptr);
        while (avcodec_receive_packet(enc, pkt) >= 0)
            av_packet_unref(pkt);
    }
    // Freeing the clones happens after the clock stops, so it is not counted.
    rate.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    for (AVFrame* f : batch)
        av_frame_free(&f);
    batch.clear();
    return true;
}

} // namespace

bool EncoderAlone(const std::string& clip, EncoderRate& rate)
{
    AVFormatContext* in = nullptr;
    if (avformat_open_input(&in, clip.c_str(), nullptr, nullptr) < 0 || avformat_find_stream_info(in, nullptr) < 0)
        return false;
    const int index = av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0)
        return false;
    AVStream* st = in->streams[index];
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    AVCodecContext* dec = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(dec, st->codecpar);
    dec->thread_count = 0;
    if (avcodec_open2(dec, codec, nullptr) < 0)
        return false;
    const AVRational fps = st->avg_frame_rate;
    AVCodecContext* enc = OpenPictureEncoder(dec->width, dec->height, fps.num, fps.den);
    if (!enc)
        return false;

    AVPacket* pkt = av_packet_alloc();
    AVPacket* out = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<AVFrame*> batch;
    bool ok = true;
    auto take = [&] {
        while (ok && avcodec_receive_frame(dec, frame) >= 0) {
            // The clone is a new reference, which lets the decoder's frame be reused while the
            // batch keeps the picture.
            batch.push_back(av_frame_clone(frame));
            av_frame_unref(frame);
            if (batch.size() == kBatch)
                ok = Encode(enc, batch, out, rate);
        }
    };
    while (ok && av_read_frame(in, pkt) >= 0) {
        if (pkt->stream_index == index) {
            avcodec_send_packet(dec, pkt);
            take();
        }
        av_packet_unref(pkt);
    }
    avcodec_send_packet(dec, nullptr);
    // Drains the pictures the decoder still held after the flush packet.
    take();
    if (ok && !batch.empty())
        ok = Encode(enc, batch, out, rate);
    if (ok)
        ok = Encode(enc, batch, out, rate);  // drains

    av_frame_free(&frame);
    av_packet_free(&pkt);
    av_packet_free(&out);
    avcodec_free_context(&dec);
    avcodec_free_context(&enc);
    avformat_close_input(&in);
    return ok;
}

} // namespace bench
