/*
 * Measures where the sync marks sit in a media file: it opens the file with libavformat, decodes
 * the best video and audio streams to the end, and records each track's time span, the onsets of
 * pictures with a white centre, the onsets of loud sound bursts and the sample peak into a
 * caller's SyncMarks. MeasureSync builds a Reader over those marks and calls Open before Run. The
 * Reader keeps state from frame to frame, namely whether the last picture was white and when the
 * last loud sample was, so each mark is counted once however many frames it spans. All times are
 * seconds from the container's start time.
 */
#include "engine/tests/SyncProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace mvx::test {

namespace {

// Deleters for unique_ptr; each library free function takes the pointer's address and nulls it.
struct InputFree { void operator()(AVFormatContext* c) const { avformat_close_input(&c); } };
struct CodecFree { void operator()(AVCodecContext* c) const { avcodec_free_context(&c); } };
struct FrameFree { void operator()(AVFrame* f) const { av_frame_free(&f); } };
struct PacketFree { void operator()(AVPacket* p) const { av_packet_free(&p); } };
struct ResamplerFree { void operator()(SwrContext* s) const { swr_free(&s); } };

// A picture is a mark when the middle of it is close to white (the edges
// may be padding).
constexpr double kFlashLuma = 180;
// A sample louder than this belongs to a burst (the tone between stays far
// below); a burst starts after this much time without one.
constexpr float kBurstLevel = 0.25f;
constexpr double kQuietBefore = 0.3;

// Samples every second pixel of the middle half in both directions; for a 160x120 picture that is
// 40 columns by 30 rows, 1200 values. Only plane 0 is read, and an empty region gives 0.
double CentreLuma(const AVFrame* f)
{
    const int x0 = f->width / 4, x1 = f->width * 3 / 4;
    const int y0 = f->height / 4, y1 = f->height * 3 / 4;
    double sum = 0;
    int64_t count = 0;
    for (int y = y0; y < y1; y += 2) {
        const uint8_t* row = f->data[0] + int64_t(y) * f->linesize[0];
        for (int x = x0; x < x1; x += 2) {
            sum += row[x];
            ++count;
        }
    }
    return count ? sum / count : 0;
}

class Reader {
public:
    explicit Reader(SyncMarks& marks) : m_marks(marks) {}

    bool Open(const std::string& path)
    {
        AVFormatContext* raw = nullptr;
        if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0)
            return false;
        // The input is owned as soon as it opens, so a failed stream-info search still closes it.
        m_in.reset(raw);
        if (avformat_find_stream_info(raw, nullptr) < 0)
            return false;
        // start_time is in AV_TIME_BASE units (microseconds), so 1400000 becomes an origin of 1.4
        // s.
        m_origin = raw->start_time != AV_NOPTS_VALUE ? raw->start_time / double(AV_TIME_BASE) : 0;
        m_video = OpenDecoder(AVMEDIA_TYPE_VIDEO, m_videoDec);
        m_audio = OpenDecoder(AVMEDIA_TYPE_AUDIO, m_audioDec);
        // It succeeds when at least one of the two decoders opened.
        return m_video >= 0 || m_audio >= 0;
    }

    void Run()
    {
        std::unique_ptr<AVPacket, PacketFree> pkt(av_packet_alloc());
        while (av_read_frame(m_in.get(), pkt.get()) >= 0) {
            if (pkt->stream_index == m_video)
                Decode(m_videoDec.get(), pkt.get());
            else if (pkt->stream_index == m_audio)
                Decode(m_audioDec.get(), pkt.get());
            av_packet_unref(pkt.get());
        }
        // After the last packet, a null packet drains the frames each decoder still holds back.
        if (m_videoDec)
            Decode(m_videoDec.get(), nullptr);
        if (m_audioDec)
            Decode(m_audioDec.get(), nullptr);
    }

private:
    int OpenDecoder(AVMediaType type, std::unique_ptr<AVCodecContext, CodecFree>& ctx)
    {
        // Returns the stream index, or -1 when there is no such stream or its decoder is missing
        // or fails to open.
        const int index = av_find_best_stream(m_in.get(), type, -1, -1, nullptr, 0);
        if (index < 0)
            return -1;
        const AVStream* st = m_in->streams[index];
        const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
        if (!codec)
            return -1;
        ctx.reset(avcodec_alloc_context3(codec));
        avcodec_parameters_to_context(ctx.get(), st->codecpar);
        // This keeps decoded timestamps in the stream's time base, which Seconds expects.
        ctx->pkt_timebase = st->time_base;
        return avcodec_open2(ctx.get(), codec, nullptr) < 0 ? -1 : index;
    }

    void Decode(AVCodecContext* dec, const AVPacket* pkt)
    {
        // A rejected packet is skipped, but a rejected drain call still goes on to collect any
        // frames left.
        if (avcodec_send_packet(dec, pkt) < 0 && pkt)
            return;
        while (avcodec_receive_frame(dec, m_frame.get()) >= 0) {
            // Frames are routed by the decoder that made them. The one m_frame is reused and
            // unreffed after each frame.
            if (dec == m_videoDec.get())
                TakePicture(m_frame.get());
            else
                TakeSound(m_frame.get());
            av_frame_unref(m_frame.get());
        }
    }

    // For example, ts 90000 in a 1/90000 time base with an origin of 0.5 gives 0.5 s.
    double Seconds(int stream, int64_t ts) const { return ts * av_q2d(m_in->streams[stream]->time_base) - m_origin; }

    void Extend(TrackSpan& span, double start, double end)
    {
        if (!span.present) {
            span = TrackSpan{true, start, end};
            return;
        }
        span.start = std::min(span.start, start);
        span.end = std::max(span.end, end);
    }

    void TakePicture(const AVFrame* f)
    {
        // Pictures with no timestamp add nothing, neither to the span nor to the flashes.
        if (f->best_effort_timestamp == AV_NOPTS_VALUE)
            return;
        const double t = Seconds(m_video, f->best_effort_timestamp);
        const AVStream* st = m_in->streams[m_video];
        // The length comes from the packet duration, otherwise from one frame at the average rate,
        // otherwise it is 0.
        double length = f->pkt_duration > 0 ? f->pkt_duration * av_q2d(st->time_base) : 0;
        if (length <= 0 && st->avg_frame_rate.num > 0)
            length = 1 / av_q2d(st->avg_frame_rate);
        Extend(m_marks.video, t, t + length);
        const bool flash = CentreLuma(f) > kFlashLuma;
        // Only a change from dark to white counts, so a white picture held for three frames adds
        // one onset.
        if (flash && !m_lastWasFlash)
            m_marks.flashes.push_back(t);
        m_lastWasFlash = flash;
    }

    void TakeSound(const AVFrame* f)
    {
        // The converter is built once, from the first audio frame's layout, rate and format.
        if (!m_resampler) {
            SwrContext* raw = nullptr;
            // Planar float in the file's own layout: no mixing that could
            // hide a clipped channel.
            swr_alloc_set_opts2(&raw, const_cast<AVChannelLayout*>(&f->ch_layout), AV_SAMPLE_FMT_FLTP, f->sample_rate,
                                const_cast<AVChannelLayout*>(&f->ch_layout),
                                static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr);
            m_resampler.reset(raw);
            if (!raw || swr_init(raw) < 0)
                return;
        }
        double t;
        if (f->best_effort_timestamp != AV_NOPTS_VALUE)
            t = Seconds(m_audio, f->best_effort_timestamp);
        else
            t = m_marks.audio.present ? m_marks.audio.end : 0;
        const int channels = f->ch_layout.nb_channels;
        // Each plane has 64 spare samples for output the converter may still hold.
        std::vector<std::vector<float>> planes(static_cast<size_t>(channels), std::vector<float>(f->nb_samples + 64));
        std::vector<uint8_t*> out;
        for (auto& p : planes)
            out.push_back(reinterpret_cast<uint8_t*>(p.data()));
        const int got = swr_convert(m_resampler.get(), out.data(), f->nb_samples + 64,
                                    const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
        if (got <= 0)
            return;
        // For each sample the loudest channel counts. With loud samples at 1.000, 1.001 and 2.000
        // s, onsets 1.000 and 2.000 are kept, since only the gap before 2.000 exceeds 0.3 s.
        for (int i = 0; i < got; ++i) {
            const double at = t + double(i) / f->sample_rate;
            float loudest = 0;
            for (const auto& p : planes)
                loudest = std::max(loudest, std::fabs(p[static_cast<size_t>(i)]));
            m_marks.peak = std::max(m_marks.peak, loudest);
            if (loudest > kBurstLevel) {
                if (at - m_lastLoud > kQuietBefore)
                    m_marks.bursts.push_back(at);
                m_lastLoud = at;
            }
        }
        Extend(m_marks.audio, t, t + double(got) / f->sample_rate);
    }

    SyncMarks& m_marks;
    std::unique_ptr<AVFormatContext, InputFree> m_in;
    std::unique_ptr<AVCodecContext, CodecFree> m_videoDec, m_audioDec;
    std::unique_ptr<SwrContext, ResamplerFree> m_resampler;
    std::unique_ptr<AVFrame, FrameFree> m_frame{av_frame_alloc()};
    int m_video = -1, m_audio = -1;
    double m_origin = 0;
    bool m_lastWasFlash = false;
    // It starts far in the past so the first loud sample is always an onset.
    double m_lastLoud = -1e9;
};

} // namespace

SyncMarks MeasureSync(const std::string& path)
{
    SyncMarks marks;
    Reader reader(marks);
    // When nothing opens, opened stays false and the marks stay empty.
    if (!reader.Open(path))
        return marks;
    marks.opened = true;
    reader.Run();
    return marks;
}

void ExpectMarksAt(const std::vector<double>& found, const std::vector<double>& wanted, double tolerance,
                   const char* what)
{
    std::string foundText;
    for (double t : found)
        foundText += std::to_string(t) + " ";
    // On a count mismatch the failure lists every found time. ASSERT returns from this helper
    // only, so the caller goes on.
    ASSERT_EQ(found.size(), wanted.size()) << what << " found at " << foundText;
    for (size_t i = 0; i < found.size(); ++i)
        EXPECT_NEAR(found[i], wanted[i], tolerance) << what << " of second " << wanted[i];
}

} // namespace mvx::test
