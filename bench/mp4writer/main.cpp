// Remux benchmark: the same generated stream (100,000 packets of MPEG-4 video
// and AAC, interleaved) written by our writer and by libavformat's mp4 muxer.
// Each run happens in its own child process so that its peak memory is its
// own; runs alternate, and the best time of each side counts.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "medialib/MovMuxer.h"

namespace {

// Total packets written per run, about a third of them video.
constexpr int kPackets = 100000;
// Largest video packet is 200 + 399 = 599 bytes, so every packet fits the shared payload.
constexpr int kMaxPacket = 600;

// A deterministic packet sequence: every third packet is video (a key frame
// every 12), the rest AAC; sizes vary with a small generator.
struct Generator {
    uint32_t state = 12345;
    int videoCount = 0, audioCount = 0;
    uint8_t payload[kMaxPacket];

    Generator()
    {
        for (int i = 0; i < kMaxPacket; ++i)
            payload[i] = static_cast<uint8_t>(i * 31 + 7);
    }
    uint32_t Next()
    {
        // A 32-bit linear congruential step. The top 24 bits are returned.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    void Fill(int index, AVPacket* pkt)
    {
        // Indices 0, 3, 6 and so on are video. Video key frames fall on video counts 0, 12, 24,
        // which are packet indices 0, 36, 72.
        const bool video = index % 3 == 0;
        pkt->data = payload;
        // Video sizes range from 200 to 599 bytes and audio sizes from 100 to 299. Every packet
        // points at the same payload bytes.
        pkt->size = video ? 200 + Next() % 400 : 100 + Next() % 200;
        pkt->stream_index = video ? 0 : 1;
        pkt->flags = (!video || videoCount % 12 == 0) ? AV_PKT_FLAG_KEY : 0;
        const int64_t n = video ? videoCount++ : audioCount++;
        // Each stream counts its own packets from 0, one tick per packet in its time base (1/25 or
        // 1024/44100), which matches the duration of 1.
        pkt->pts = pkt->dts = n;
        pkt->duration = 1;
    }
};

void FillParameters(AVCodecParameters* v, AVCodecParameters* a)
{
    // Fixed extradata for the two streams, copied into zero-padded buffers because libavcodec
    // expects padding after extradata.
    static const uint8_t kVol[] = {0x00, 0x00, 0x01, 0xB0, 0x01, 0x00, 0x00, 0x01, 0xB5, 0x89, 0x13};
    static const uint8_t kAsc[] = {0x12, 0x10};
    v->codec_type = AVMEDIA_TYPE_VIDEO;
    v->codec_id = AV_CODEC_ID_MPEG4;
    v->width = 320;
    v->height = 240;
    v->extradata = static_cast<uint8_t*>(av_mallocz(sizeof kVol + AV_INPUT_BUFFER_PADDING_SIZE));
    memcpy(v->extradata, kVol, sizeof kVol);
    v->extradata_size = sizeof kVol;
    a->codec_type = AVMEDIA_TYPE_AUDIO;
    a->codec_id = AV_CODEC_ID_AAC;
    a->sample_rate = 44100;
    av_channel_layout_default(&a->ch_layout, 2);
    a->frame_size = 1024;
    a->extradata = static_cast<uint8_t*>(av_mallocz(sizeof kAsc + AV_INPUT_BUFFER_PADDING_SIZE));
    memcpy(a->extradata, kAsc, sizeof kAsc);
    a->extradata_size = sizeof kAsc;
}

int RunOurs(const std::string& path)
{
    AVCodecParameters* v = avcodec_parameters_alloc();
    AVCodecParameters* a = avcodec_parameters_alloc();
    FillParameters(v, a);
    mvx::MovMuxer mux("mp4");
    mux.AddStream(v, AVRational{1, 25});
    mux.AddStream(a, AVRational{1024, 44100});
    avcodec_parameters_free(&v);
    avcodec_parameters_free(&a);
    AVIOContext* pb = nullptr;
    // Returns 1 if the file cannot be opened or the header cannot be written.
    if (avio_open(&pb, path.c_str(), AVIO_FLAG_WRITE) < 0 || mux.WriteHeader(pb) < 0)
        return 1;
    Generator gen;
    AVPacket* pkt = av_packet_alloc();
    for (int i = 0; i < kPackets; ++i) {
        gen.Fill(i, pkt);
        if (mux.WritePacket(*pkt) < 0)
            return 1;
    }
    av_packet_free(&pkt);
    const int r = mux.WriteTrailer();
    avio_closep(&pb);
    // Converts the trailer's result into the exit code: 1 on a negative result, 0 otherwise.
    return r < 0;
}

int RunLibav(const std::string& path)
{
    AVFormatContext* oc = nullptr;
    if (avformat_alloc_output_context2(&oc, nullptr, "mp4", path.c_str()) < 0)
        return 1;
    AVStream* vs = avformat_new_stream(oc, nullptr);
    AVStream* as = avformat_new_stream(oc, nullptr);
    FillParameters(vs->codecpar, as->codecpar);
    vs->time_base = AVRational{1, 25};
    as->time_base = AVRational{1024, 44100};
    if (avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(oc, nullptr) < 0)
        return 1;
    // The generator's timestamps are in these bases. Each packet is converted into whatever time
    // base the muxer settled on in avformat_write_header.
    const AVRational tbs[2] = {AVRational{1, 25}, AVRational{1024, 44100}};
    Generator gen;
    AVPacket* pkt = av_packet_alloc();
    for (int i = 0; i < kPackets; ++i) {
        gen.Fill(i, pkt);
        av_packet_rescale_ts(pkt, tbs[pkt->stream_index], oc->streams[pkt->stream_index]->time_base);
        if (av_write_frame(oc, pkt) < 0)
            return 1;
        pkt->data = nullptr;
        pkt->size = 0;
    }
    av_packet_free(&pkt);
    const int r = av_write_trailer(oc);
    avio_closep(&oc->pb);
    avformat_free_context(oc);
    return r < 0;
}

struct Result {
    double seconds = 0;
    long peakKiB = 0;
    bool ok = false;
};

// Runs fn in a forked child so that the peak memory reported belongs to that run only. The time
// measured includes the fork and the wait.
Result RunChild(int (*fn)(const std::string&), const std::string& path)
{
    Result res;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        av_log_set_level(AV_LOG_ERROR);
        // The child's exit status is fn's result. _exit skips exit handlers and flushing of stdio
        // buffers inherited from the parent.
        _exit(fn(path));
    }
    int status = 0;
    struct rusage ru {};
    // A failed fork or wait returns a Result with ok false and zero figures.
    if (pid < 0 || wait4(pid, &status, 0, &ru) != pid)
        return res;
    res.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // On Linux ru_maxrss is reported in kibibytes.
    res.peakKiB = ru.ru_maxrss;
    res.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return res;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string dir = argc > 1 ? argv[1] : "/tmp";
    const std::string ours = dir + "/bench_mp4writer_ours.mp4";
    const std::string theirs = dir + "/bench_mp4writer_libav.mp4";
    const int kRounds = 3;
    Result bestOurs, bestLibav;
    // The two writers alternate, so each round runs them under similar machine load.
    for (int round = 0; round < kRounds; ++round) {
        const Result o = RunChild(RunOurs, ours);
        const Result l = RunChild(RunLibav, theirs);
        if (!o.ok || !l.ok) {
            std::fprintf(stderr, "a remux failed (ours %d, libavformat %d)\n", o.ok, l.ok);
            return 1;
        }
        // The fastest run of each side is kept along with that same run's peak memory. Round 0
        // seeds the best result.
        if (round == 0 || o.seconds < bestOurs.seconds)
            bestOurs = o;
        if (round == 0 || l.seconds < bestLibav.seconds)
            bestLibav = l;
    }
    std::printf("packets: %d, best of %d runs each\n", kPackets, kRounds);
    std::printf("ours:        %.3f s, peak memory %ld KiB\n", bestOurs.seconds, bestOurs.peakKiB);
    std::printf("libavformat: %.3f s, peak memory %ld KiB\n", bestLibav.seconds, bestLibav.peakKiB);
    // A ratio above 1 means our writer was slower than libavformat's.
    std::printf("time ratio ours/libavformat: %.2f (goal <= 1.2)\n", bestOurs.seconds / bestLibav.seconds);
    std::printf("peak memory ratio ours/libavformat: %.2f\n", double(bestOurs.peakKiB) / bestLibav.peakKiB);
    unlink(ours.c_str());
    unlink(theirs.c_str());
    return 0;
}
