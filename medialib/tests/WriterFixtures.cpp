/*
 * Builds short encoded test streams from generated pictures and tones, writes them with MovMuxer,
 * and reads files back with libavformat. Streams come from libavcodec encoders, X264Encoder, the
 * opencore AMR encoder, or hand-made PCM. Each EncodedStream keeps packets and keys as parallel
 * vectors plus codec parameters and a time base. WriteStreams feeds packets to the muxer in
 * InterleaveOrder, and ReadBack returns per-stream packets, timing and decode counts for the
 * checks. LogCapture swaps the libav log callback for one that gathers warnings and errors into a
 * shared string under a mutex.
 */
#include "WriterFixtures.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <opencore-amrnb/interf_enc.h>
}

#include "medialib/MovMuxer.h"
#include "medialib/X264Encoder.h"

namespace mvx::test {
namespace {

// These deleters let unique_ptr release libav objects through their own free calls, which take a
// pointer to the pointer.
struct CodecCtxDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FormatDeleter {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
using CodecCtxPtr = std::unique_ptr<AVCodecContext, CodecCtxDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;

// A moving gradient with a bar, so every picture differs.
void FillPicture(AVFrame* f, int index)
{
    // After a send the encoder may still share the frame's buffer, so the frame is made writable
    // before each fill.
    av_frame_make_writable(f);
    // Luma rises along x and y and shifts by 3 per picture, wrapping at 256. An 8-pixel-wide band
    // where (x/8 + index) % 10 == 0 adds 100, so the band repeats every 80 pixels and moves 8
    // pixels left each picture.
    for (int y = 0; y < f->height; ++y)
        for (int x = 0; x < f->width; ++x)
            f->data[0][y * f->linesize[0] + x] =
                static_cast<uint8_t>(x + y + index * 3 + ((x / 8 + index) % 10 == 0 ? 100 : 0));
    // For YUV 4:2:0 the chroma planes are half size in each direction.
    for (int y = 0; y < f->height / 2; ++y)
        for (int x = 0; x < f->width / 2; ++x) {
            f->data[1][y * f->linesize[1] + x] = static_cast<uint8_t>(128 + y + index);
            f->data[2][y * f->linesize[2] + x] = static_cast<uint8_t>(64 + x - index);
        }
}

FramePtr VideoFrame(int w, int h)
{
    FramePtr f(av_frame_alloc());
    f->format = AV_PIX_FMT_YUV420P;
    f->width = w;
    f->height = h;
    av_frame_get_buffer(f.get(), 32);
    return f;
}

void Keep(EncodedStream& s, const AVPacket* p)
{
    // The packet bytes are copied, so the packet can be unreferenced afterwards; packets and keys
    // always grow together.
    s.packets.emplace_back(reinterpret_cast<const char*>(p->data), p->size);
    s.keys.push_back((p->flags & AV_PKT_FLAG_KEY) != 0);
}

void Drain(AVCodecContext* c, EncodedStream& s)
{
    PacketPtr p(av_packet_alloc());
    // Takes every packet the encoder has ready; any nonzero return, whether it needs more input or
    // has reached the end, stops the loop.
    while (avcodec_receive_packet(c, p.get()) == 0) {
        Keep(s, p.get());
        av_packet_unref(p.get());
    }
}

void TakeParameters(AVCodecContext* c, EncodedStream& s)
{
    s.par.reset(avcodec_parameters_alloc());
    avcodec_parameters_from_context(s.par.get(), c);
    // Parameters are taken after encoding, so they include the extradata the encoder set up; the
    // codec tag is cleared.
    s.par->codec_tag = 0;
}

// Drains the encoder and takes its parameters.
void Finish(AVCodecContext* c, EncodedStream& s)
{
    // A null frame puts the encoder into draining, so the following Drain returns every held-back
    // packet.
    avcodec_send_frame(c, nullptr);
    Drain(c, s);
    TakeParameters(c, s);
}

EncodedStream EncodeVideo(const char* name, int w, int h, int frames, AVRational tb)
{
    EncodedStream s;
    s.time_base = tb;
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    CodecCtxPtr c(avcodec_alloc_context3(codec));
    c->width = w;
    c->height = h;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = tb;
    // With no B-frames, packets come out in presentation order. The global header flag asks for
    // the stream headers in extradata.
    c->gop_size = 10;
    c->max_b_frames = 0;
    c->bit_rate = 300000;
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // If the encoder cannot be opened, the stream comes back with no parameters and no packets.
    if (avcodec_open2(c.get(), codec, nullptr) < 0)
        return s;
    FramePtr f = VideoFrame(w, h);
    for (int i = 0; i < frames; ++i) {
        FillPicture(f.get(), i);
        f->pts = i;
        avcodec_send_frame(c.get(), f.get());
        Drain(c.get(), s);
    }
    Finish(c.get(), s);
    return s;
}

} // namespace

EncodedStream MakeH264(int width, int height, int frames, AVRational timeBase, int bframes)
{
    EncodedStream s;
    s.time_base = timeBase;
    // The context only carries settings for X264Encoder; no libavcodec encoder is opened on it.
    CodecCtxPtr c(avcodec_alloc_context3(nullptr));
    c->codec_type = AVMEDIA_TYPE_VIDEO;
    c->codec_id = AV_CODEC_ID_H264;
    c->width = width;
    c->height = height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = timeBase;
    c->gop_size = 12;
    c->max_b_frames = bframes;
    c->bit_rate = 200000;
    X264Encoder enc;
    if (enc.Open(c.get()) < 0)
        return s;
    FramePtr f = VideoFrame(width, height);
    PacketPtr p(av_packet_alloc());
    // The encoder may give nothing for a picture it holds back for B-frames, so only non-empty
    // packets are kept.
    auto take = [&] {
        if (p->size > 0)
            Keep(s, p.get());
    };
    for (int i = 0; i < frames; ++i) {
        FillPicture(f.get(), i);
        f->pts = i;
        enc.Encode(f.get(), p.get());
        take();
    }
    // Feeding null until nothing is delayed flushes the pictures held for reordering.
    while (enc.Delayed() > 0) {
        enc.Encode(nullptr, p.get());
        take();
    }
    TakeParameters(c.get(), s);
    return s;
}

EncodedStream MakeMpeg4(int width, int height, int frames, AVRational timeBase)
{
    return EncodeVideo("mpeg4", width, height, frames, timeBase);
}

EncodedStream MakeH263(int frames)
{
    return EncodeVideo("h263", 176, 144, frames, AVRational{1, 25});
}

EncodedStream MakeAac(int sampleRate, int channels, int frames)
{
    EncodedStream s;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    CodecCtxPtr c(avcodec_alloc_context3(codec));
    c->sample_rate = sampleRate;
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&c->ch_layout, channels);
    c->bit_rate = 64000;
    c->time_base = AVRational{1, sampleRate};
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c.get(), codec, nullptr) < 0)
        return s;
    // Audio pts are in samples: t advances by the frame size, so with 1024-sample frames the
    // fourth frame has pts 3072.
    s.time_base = c->time_base;
    FramePtr f(av_frame_alloc());
    f->format = c->sample_fmt;
    // Each frame holds exactly the encoder's own frame size in samples.
    f->nb_samples = c->frame_size;
    f->sample_rate = sampleRate;
    av_channel_layout_copy(&f->ch_layout, &c->ch_layout);
    av_frame_get_buffer(f.get(), 0);
    int64_t t = 0;
    for (int i = 0; i < frames; ++i) {
        av_frame_make_writable(f.get());
        for (int ch = 0; ch < channels; ++ch) {
            float* d = reinterpret_cast<float*>(f->data[ch]);
            for (int k = 0; k < f->nb_samples; ++k)
                d[k] = 0.3f * std::sin(2 * M_PI * 440.0 * double(t + k) / sampleRate);
        }
        f->pts = t;
        t += f->nb_samples;
        avcodec_send_frame(c.get(), f.get());
        Drain(c.get(), s);
    }
    Finish(c.get(), s);
    return s;
}

EncodedStream MakeAmr(int frames)
{
    EncodedStream s;
    s.time_base = AVRational{1, 8000};
    // 160 samples at 8000 Hz make one 20 ms frame, encoded in mode MR122; n is the encoded frame's
    // byte count.
    void* st = Encoder_Interface_init(0);
    short speech[160];
    unsigned char out[64];
    for (int i = 0; i < frames; ++i) {
        for (int k = 0; k < 160; ++k)
            speech[k] = static_cast<short>(8000 * std::sin(2 * M_PI * 300.0 * (i * 160 + k) / 8000));
        const int n = Encoder_Interface_Encode(st, MR122, speech, out, 0);
        s.packets.emplace_back(reinterpret_cast<const char*>(out), n);
        // Every AMR frame decodes on its own, so each is marked key.
        s.keys.push_back(true);
    }
    Encoder_Interface_exit(st);
    // No encoder context exists here, so the parameters are filled in by hand: mono, 8 kHz, 160
    // samples per frame.
    s.par.reset(avcodec_parameters_alloc());
    s.par->codec_type = AVMEDIA_TYPE_AUDIO;
    s.par->codec_id = AV_CODEC_ID_AMR_NB;
    s.par->sample_rate = 8000;
    av_channel_layout_default(&s.par->ch_layout, 1);
    s.par->frame_size = 160;
    return s;
}

EncodedStream MakePcm(int sampleRate, int channels, int packets, int samplesPerPacket)
{
    EncodedStream s;
    s.time_base = AVRational{1, sampleRate};
    for (int i = 0; i < packets; ++i) {
        // Samples are interleaved 16-bit values, so 2 channels of 160 samples give 640 bytes per
        // packet.
        std::string data(size_t(samplesPerPacket) * channels * 2, '\0');
        for (int k = 0; k < samplesPerPacket * channels; ++k) {
            const int16_t v = static_cast<int16_t>(1000 * std::sin(0.05 * (i * samplesPerPacket + k)));
            // The low byte comes first, then the high byte, as PCM_S16LE requires.
            data[2 * k] = static_cast<char>(v & 0xFF);
            data[2 * k + 1] = static_cast<char>(v >> 8);
        }
        s.packets.push_back(std::move(data));
        s.keys.push_back(true);
    }
    s.par.reset(avcodec_parameters_alloc());
    s.par->codec_type = AVMEDIA_TYPE_AUDIO;
    s.par->codec_id = AV_CODEC_ID_PCM_S16LE;
    s.par->sample_rate = sampleRate;
    av_channel_layout_default(&s.par->ch_layout, channels);
    return s;
}

std::vector<std::pair<int, size_t>> InterleaveOrder(const std::vector<const EncodedStream*>& streams)
{
    std::vector<std::pair<int, size_t>> order;
    std::vector<size_t> next(streams.size(), 0);
    // Each round picks the stream with the smallest share of its packets already taken, with the
    // lowest index winning a tie, so streams finish together whatever their packet counts. With 2
    // and 4 packets the order is (0,0) (1,0) (1,1) (0,1) (1,2) (1,3). Finished and empty streams
    // are skipped, and the loop ends once no stream has packets left.
    for (;;) {
        int pick = -1;
        double best = 0;
        for (size_t i = 0; i < streams.size(); ++i) {
            if (next[i] >= streams[i]->packets.size())
                continue;
            const double t = double(next[i]) / streams[i]->packets.size();
            if (pick < 0 || t < best) {
                pick = static_cast<int>(i);
                best = t;
            }
        }
        if (pick < 0)
            return order;
        order.emplace_back(pick, next[pick]++);
    }
}

WriteResult WriteStreams(const std::string& path, const std::string& mode,
                         const std::vector<const EncodedStream*>& streams,
                         const std::function<void(MuxContext&)>& configure)
{
    WriteResult r;
    // Streams are added in the given order, so each packet's stream_index is its position in
    // streams. configure runs after the streams exist and before the header.
    MovMuxer mux(mode);
    for (const EncodedStream* s : streams)
        mux.AddStream(s->par.get(), s->time_base);
    if (configure)
        configure(mux.Context());
    AVIOContext* pb = nullptr;
    if (avio_open(&pb, path.c_str(), AVIO_FLAG_WRITE) < 0) {
        // -100 marks a file that could not be opened, apart from any muxer result; no packets or
        // trailer are written then.
        r.header = -100;
        return r;
    }
    r.header = mux.WriteHeader(pb);
    // Packets and the trailer are written only after a header that returned 0; otherwise
    // packetResults stays empty and trailer stays 0.
    if (r.header == 0) {
        for (const auto& [pick, index] : InterleaveOrder(streams)) {
            const std::string& data = streams[pick]->packets[index];
            AVPacket* pkt = av_packet_alloc();
            // The packet borrows the string's bytes and has no buffer reference, so freeing it
            // leaves the string untouched.
            pkt->data = reinterpret_cast<uint8_t*>(const_cast<char*>(data.data()));
            pkt->size = static_cast<int>(data.size());
            pkt->stream_index = pick;
            if (streams[pick]->keys[index])
                pkt->flags |= AV_PKT_FLAG_KEY;
            r.packetResults.push_back(mux.WritePacket(*pkt));
            av_packet_free(&pkt);
        }
        r.trailer = mux.WriteTrailer();
    }
    avio_closep(&pb);
    return r;
}

bool ReadBack(const std::string& path, std::vector<ReadStream>& out)
{
    // out gets one entry per stream in file order, so its indices match stream_index.
    out.clear();
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0)
        return false;
    std::unique_ptr<AVFormatContext, FormatDeleter> fmt(raw);
    // The result is false only when the file cannot be opened or its streams probed.
    if (avformat_find_stream_info(fmt.get(), nullptr) < 0)
        return false;
    std::vector<CodecCtxPtr> decoders;
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        const AVCodecParameters* par = fmt->streams[i]->codecpar;
        ReadStream rs;
        rs.codec_type = par->codec_type;
        rs.codec_id = par->codec_id;
        rs.time_base = fmt->streams[i]->time_base;
        rs.width = par->width;
        rs.height = par->height;
        rs.sample_rate = par->sample_rate;
        rs.channels = par->ch_layout.nb_channels;
        out.push_back(rs);
        const AVCodec* dec = avcodec_find_decoder(par->codec_id);
        CodecCtxPtr c(avcodec_alloc_context3(dec));
        avcodec_parameters_to_context(c.get(), par);
        // A missing decoder or a failed open leaves a null context, and that stream's packets are
        // recorded without being decoded.
        if (!dec || avcodec_open2(c.get(), dec, nullptr) < 0)
            c.reset();
        decoders.push_back(std::move(c));
    }
    PacketPtr pkt(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    // Counts every frame the decoder has ready and drops each right after counting it.
    auto receive = [&](unsigned i) {
        while (avcodec_receive_frame(decoders[i].get(), frame.get()) == 0) {
            ++out[i].decodedFrames;
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(fmt.get(), pkt.get()) >= 0) {
        const unsigned i = pkt->stream_index;
        out[i].packets.emplace_back(reinterpret_cast<const char*>(pkt->data), pkt->size);
        // duration and dts are in the stream's own time base.
        out[i].durations.push_back(pkt->duration);
        out[i].dts.push_back(pkt->dts);
        if (decoders[i]) {
            if (avcodec_send_packet(decoders[i].get(), pkt.get()) < 0)
                out[i].decodeErrors = true;
            receive(i);
        }
        av_packet_unref(pkt.get());
    }
    // A null packet flushes each decoder, so frames it held back are counted too.
    for (unsigned i = 0; i < decoders.size(); ++i)
        if (decoders[i]) {
            avcodec_send_packet(decoders[i].get(), nullptr);
            receive(i);
        }
    return true;
}

std::string ReadTag(const std::string& path, const std::string& key)
{
    AVFormatContext* raw = nullptr;
    // An unopenable file and an absent tag both give an empty string. Only the container metadata
    // read at open is searched.
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0)
        return "";
    std::unique_ptr<AVFormatContext, FormatDeleter> fmt(raw);
    const AVDictionaryEntry* e = av_dict_get(fmt->metadata, key.c_str(), nullptr, 0);
    return e ? e->value : "";
}

EncodedStream Grouped(const EncodedStream& s, int n)
{
    EncodedStream g;
    g.par.reset(avcodec_parameters_alloc());
    avcodec_parameters_copy(g.par.get(), s.par.get());
    g.time_base = s.time_base;
    // Leftover packets fewer than n are dropped: 10 packets with n = 3 give 3 joined packets.
    // Every joined packet is marked key, and the parameters are copied from s.
    for (size_t i = 0; i + n <= s.packets.size(); i += n) {
        std::string joined;
        for (int k = 0; k < n; ++k)
            joined += s.packets[i + k];
        g.packets.push_back(joined);
        g.keys.push_back(true);
    }
    return g;
}

namespace {
std::mutex g_logMutex;
std::string g_log;

void CaptureLine(void*, int level, const char* fmt, va_list args)
{
    // Higher libav levels are less severe, so only warnings and worse are kept.
    if (level > AV_LOG_WARNING)
        return;
    // Longer lines are cut to what fits in the buffer.
    char buf[1024];
    vsnprintf(buf, sizeof buf, fmt, args);
    // libav may log from any thread, hence the lock around the shared log.
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_log += buf;
}
} // namespace

LogCapture::LogCapture()
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    // The log is shared, so a new capture drops whatever an earlier one gathered.
    g_log.clear();
    av_log_set_callback(CaptureLine);
}

LogCapture::~LogCapture()
{
    // Restores libav's default logger; the gathered text stays until the next capture clears it.
    av_log_set_callback(av_log_default_callback);
}

std::string LogCapture::Text() const
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    return g_log;
}

} // namespace mvx::test
