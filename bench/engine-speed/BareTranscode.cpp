/*
 * Decodes the input's best video and audio streams and re-encodes them into an MP4 file: video
 * through the MPEG-4 encoder that OpenPictureEncoder opens, audio through AAC at 44.1 kHz stereo.
 * Each packet read goes to its Stream's decoder. drainDecoder sends decoded pictures straight to
 * the video encoder, and resamples decoded audio into a FIFO that encodeAudio cuts into
 * encoder-sized frames. WritePackets moves each encoder's ready packets into the muxer. At end of
 * input the order is fixed: flush the decoders, then the FIFO's remainder, then the encoders, then
 * write the trailer.
 */
#include "BareTranscode.h"

#include <cstdio>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace bench {

namespace {

// Ties one input stream index to its decoder, its encoder and the output stream that the encoder's
// packets are written to.
struct Stream {
    int in = -1;
    AVCodecContext* dec = nullptr;
    AVCodecContext* enc = nullptr;
    AVStream* out = nullptr;
};

AVCodecContext* OpenDecoder(AVStream* st)
{
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    AVCodecContext* c = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(c, st->codecpar);
    c->pkt_timebase = st->time_base;
    // A thread count of 0 lets libavcodec choose the number of decoding threads itself.
    c->thread_count = 0;
    avcodec_open2(c, codec, nullptr);
    return c;
}

int WritePackets(AVFormatContext* out, Stream& s)
{
    AVPacket* pkt = av_packet_alloc();
    int rc;
    // Takes every packet the encoder has ready. EAGAIN means it needs more frames and EOF means it
    // has been flushed, so both count as success in the return.
    while ((rc = avcodec_receive_packet(s.enc, pkt)) >= 0) {
        // The muxer may change the output stream's time base when the header is written, so
        // timestamps are converted from the encoder's base here.
        av_packet_rescale_ts(pkt, s.enc->time_base, s.out->time_base);
        pkt->stream_index = s.out->index;
        av_interleaved_write_frame(out, pkt);
    }
    av_packet_free(&pkt);
    return rc == AVERROR(EAGAIN) || rc == AVERROR_EOF ? 0 : rc;
}

} // namespace

AVCodecContext* OpenPictureEncoder(int width, int height, int rateNum, int rateDen)
{
    AVCodecContext* c = avcodec_alloc_context3(avcodec_find_encoder(AV_CODEC_ID_MPEG4));
    c->width = width;
    c->height = height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // The time base is the inverse of the frame rate, one tick per picture: 25/1 gives 1/25, and
    // 30000/1001 gives 1001/30000.
    c->time_base = AVRational{rateDen, rateNum};
    c->framerate = AVRational{rateNum, rateDen};
    c->sample_aspect_ratio = AVRational{1, 1};
    c->bit_rate = 768000;
    c->gop_size = 12;
    c->thread_count = 0;
    // MP4 keeps the codec headers in the container header, so the encoder is asked to put them in
    // extradata rather than in the stream.
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c, c->codec, nullptr) < 0)
        avcodec_free_context(&c);
    return c;
}

int BareTranscode(const std::string& input, const std::string& output)
{
    AVFormatContext* in = nullptr;
    if (avformat_open_input(&in, input.c_str(), nullptr, nullptr) < 0 || avformat_find_stream_info(in, nullptr) < 0)
        return 1;
    AVFormatContext* out = nullptr;
    avformat_alloc_output_context2(&out, nullptr, "mp4", output.c_str());

    Stream v, a;
    v.in = av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    a.in = av_find_best_stream(in, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    v.dec = OpenDecoder(in->streams[v.in]);
    a.dec = OpenDecoder(in->streams[a.in]);

    const AVRational rate = in->streams[v.in]->avg_frame_rate;
    v.enc = OpenPictureEncoder(v.dec->width, v.dec->height, rate.num, rate.den);
    if (!v.enc)
        return 1;

    a.enc = avcodec_alloc_context3(avcodec_find_encoder(AV_CODEC_ID_AAC));
    a.enc->sample_fmt = AV_SAMPLE_FMT_FLTP;
    a.enc->sample_rate = 44100;
    av_channel_layout_default(&a.enc->ch_layout, 2);
    a.enc->time_base = AVRational{1, 44100};
    a.enc->bit_rate = 128000;
    a.enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(a.enc, a.enc->codec, nullptr) < 0)
        return 1;

    // Video is created first, so it becomes output stream 0 and audio stream 1. Each stream's
    // codec parameters are copied from its already opened encoder.
    for (Stream* s : {&v, &a}) {
        s->out = avformat_new_stream(out, nullptr);
        s->out->time_base = s->enc->time_base;
        avcodec_parameters_from_context(s->out->codecpar, s->enc);
    }
    avio_open(&out->pb, output.c_str(), AVIO_FLAG_WRITE);
    if (avformat_write_header(out, nullptr) < 0)
        return 1;

    SwrContext* swr = nullptr;
    // Converts the decoder's own layout, sample format and rate into the encoder's stereo planar
    // float at 44100 Hz.
    swr_alloc_set_opts2(&swr, &a.enc->ch_layout, AV_SAMPLE_FMT_FLTP, a.enc->sample_rate,
                        &a.dec->ch_layout, a.dec->sample_fmt, a.dec->sample_rate, 0, nullptr);
    swr_init(swr);
    AVAudioFifo* fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, 2, 4096);
    int64_t audioPts = 0;

    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    AVFrame* chunk = av_frame_alloc();
    // The start time is in AV_TIME_BASE units. Video timestamps are shifted by it so the output
    // starts at zero.
    const int64_t start = in->start_time != AV_NOPTS_VALUE ? in->start_time : 0;

    auto encodeAudio = [&](bool flush) {
        // Encodes only full frame_size chunks, except when flushing, when one last partial chunk
        // is encoded as well.
        while (av_audio_fifo_size(fifo) >= a.enc->frame_size || (flush && av_audio_fifo_size(fifo) > 0)) {
            chunk->nb_samples = a.enc->frame_size;
            chunk->format = AV_SAMPLE_FMT_FLTP;
            chunk->sample_rate = a.enc->sample_rate;
            av_channel_layout_copy(&chunk->ch_layout, &a.enc->ch_layout);
            av_frame_get_buffer(chunk, 0);
            // The buffer is zeroed first so that a short final read leaves silence after the real
            // samples. With 300 samples left and frame_size 1024, the chunk carries 300 samples
            // and 724 of silence, and audioPts still advances by 1024.
            av_samples_set_silence(chunk->data, 0, chunk->nb_samples, 2, AV_SAMPLE_FMT_FLTP);
            av_audio_fifo_read(fifo, reinterpret_cast<void**>(chunk->data), a.enc->frame_size);
            chunk->pts = audioPts;
            audioPts += chunk->nb_samples;
            avcodec_send_frame(a.enc, chunk);
            av_frame_unref(chunk);
            WritePackets(out, a);
        }
    };
    auto drainDecoder = [&](Stream& s) {
        while (avcodec_receive_frame(s.dec, frame) >= 0) {
            if (&s == &v) {
                const int64_t ts = frame->best_effort_timestamp;
                // Example: input base 1/90000 and start 1.4 s (1400000) gives 126000 ticks. A
                // frame at 129600 becomes 3600, which is 1 in the encoder's 1/25 base.
                frame->pts = av_rescale_q(ts - av_rescale_q(start, AV_TIME_BASE_Q, in->streams[v.in]->time_base),
                                          in->streams[v.in]->time_base, v.enc->time_base);
                // Clears the decoder's picture type so the encoder chooses frame types itself,
                // following its GOP size.
                frame->pict_type = AV_PICTURE_TYPE_NONE;
                avcodec_send_frame(v.enc, frame);
                WritePackets(out, v);
            } else {
                uint8_t* buf[2] = {nullptr, nullptr};
                // Upper bound on the output, counting samples the resampler still holds. got is
                // the number actually produced.
                const int max = swr_get_out_samples(swr, frame->nb_samples);
                av_samples_alloc(buf, nullptr, 2, max, AV_SAMPLE_FMT_FLTP, 0);
                const int got = swr_convert(swr, buf, max, const_cast<const uint8_t**>(frame->extended_data),
                                            frame->nb_samples);
                av_audio_fifo_write(fifo, reinterpret_cast<void**>(buf), got);
                // av_samples_alloc puts both planes in one allocation, so freeing buf[0] frees
                // both.
                av_freep(&buf[0]);
                encodeAudio(false);
            }
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(in, pkt) >= 0) {
        // Packets of any other stream are dropped.
        Stream* s = pkt->stream_index == v.in ? &v : pkt->stream_index == a.in ? &a : nullptr;
        if (s) {
            avcodec_send_packet(s->dec, pkt);
            drainDecoder(*s);
        }
        av_packet_unref(pkt);
    }
    for (Stream* s : {&v, &a}) {
        avcodec_send_packet(s->dec, nullptr);
        drainDecoder(*s);
    }
    // Runs after the decoders are drained, so every sample is in the FIFO, and before the encoders
    // are flushed, since a flushed encoder takes no more frames.
    encodeAudio(true);
    for (Stream* s : {&v, &a}) {
        avcodec_send_frame(s->enc, nullptr);
        WritePackets(out, *s);
    }
    av_write_trailer(out);
    avio_closep(&out->pb);

    av_frame_free(&frame);
    av_frame_free(&chunk);
    av_packet_free(&pkt);
    av_audio_fifo_free(fifo);
    swr_free(&swr);
    for (Stream* s : {&v, &a}) {
        avcodec_free_context(&s->dec);
        avcodec_free_context(&s->enc);
    }
    avformat_free_context(out);
    avformat_close_input(&in);
    return 0;
}

} // namespace bench
