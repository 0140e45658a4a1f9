// The writer times every sample from its packet's timestamp, and marks late
// tracks and encoder delay with an edit list, so that what plays when stays
// as the encoder meant it.
#include <gtest/gtest.h>

#include "Mp4BoxReader.h"
#include "WriterChecks.h"
#include "WriterFixtures.h"
#include "medialib/MovMuxer.h"
#include "tests/support/TestEnv.h"

#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
}

using namespace mvx::test;

namespace {

struct Packets {
    AVMediaType type;
    AVRational timeBase;
    int64_t firstDts;
    int count;
    int64_t step;      // dts step, in the time base
};

mvx::CodecParametersPtr Parameters(AVMediaType type)
{
    mvx::CodecParametersPtr par(avcodec_parameters_alloc());
    par->codec_type = type;
    if (type == AVMEDIA_TYPE_VIDEO) {
        par->codec_id = AV_CODEC_ID_MPEG4;
        par->width = 320;
        par->height = 240;
    } else {
        par->codec_id = AV_CODEC_ID_AAC;
        par->sample_rate = 44100;
        par->frame_size = 1024;
        av_channel_layout_default(&par->ch_layout, 2);
    }
    return par;
}

struct Outcome {
    int header = -1;
    int packets = -1;  // the first failed packet's result, or 0
    int trailer = -1;
};

// Writes packets of a few bytes each (the writer does not look inside them)
// with the given timestamps, as far as the writer takes them.
Outcome TryWrite(const std::string& path, const std::string& mode, const std::vector<Packets>& tracks)
{
    Outcome out;
    mvx::MovMuxer mux(mode);
    for (const Packets& t : tracks)
        if (mux.AddStream(Parameters(t.type).get(), t.timeBase) < 0)
            return out;
    AVIOContext* pb = nullptr;
    if (avio_open(&pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
        return out;
    out.header = mux.WriteHeader(pb);
    if (out.header == 0) {
        out.packets = 0;
        uint8_t bytes[8] = {0, 0, 1, 0xB6, 0, 0, 0, 0};
        for (size_t i = 0; i < tracks.size() && out.packets == 0; ++i) {
            for (int k = 0; k < tracks[i].count && out.packets == 0; ++k) {
                AVPacket pkt{};
                pkt.data = bytes;
                pkt.size = sizeof bytes;
                pkt.stream_index = static_cast<int>(i);
                pkt.pts = pkt.dts = tracks[i].firstDts + k * tracks[i].step;
                pkt.duration = tracks[i].step;
                pkt.flags = AV_PKT_FLAG_KEY;
                out.packets = mux.WritePacket(pkt);
            }
        }
        if (out.packets == 0)
            out.trailer = mux.WriteTrailer();
    }
    avio_closep(&pb);
    return out;
}

void Write(const std::string& path, const std::string& mode, const std::vector<Packets>& tracks)
{
    const Outcome out = TryWrite(path, mode, tracks);
    ASSERT_EQ(out.header, 0);
    ASSERT_EQ(out.packets, 0);
    EXPECT_EQ(out.trailer, 0);
}

// (count, duration) rows of a track's "stts".
std::vector<std::pair<uint32_t, uint32_t>> Stts(const Mp4Box& trak)
{
    std::vector<std::pair<uint32_t, uint32_t>> rows;
    const Mp4Box* stts = trak.Find("mdia/minf/stbl/stts");
    if (!stts)
        return rows;
    const uint32_t n = BE32(stts->payload, 4);
    for (uint32_t i = 0; i < n; ++i)
        rows.emplace_back(BE32(stts->payload, 8 + 8 * i), BE32(stts->payload, 12 + 8 * i));
    return rows;
}

// (segment duration, media time) rows of a track's "elst".
std::vector<std::pair<uint32_t, int32_t>> Edits(const Mp4Box& trak)
{
    std::vector<std::pair<uint32_t, int32_t>> rows;
    const Mp4Box* elst = trak.Find("edts/elst");
    if (!elst)
        return rows;
    const uint32_t n = BE32(elst->payload, 4);
    for (uint32_t i = 0; i < n; ++i)
        rows.emplace_back(BE32(elst->payload, 8 + 12 * i), static_cast<int32_t>(BE32(elst->payload, 12 + 12 * i)));
    return rows;
}

TEST(MovWriterTiming, FilmRateStaysExactOverTenMinutesAt90kHz)
{
    TempDir dir;
    const std::string path = dir / "film.mp4";
    const int frames = 14386;  // ten minutes at 24000/1001
    Write(path, "mp4", {{AVMEDIA_TYPE_VIDEO, {1001, 24000}, 0, frames, 1}});
    const Mp4Box root = ParseFile(path);
    const Mp4Box* trak = root.Find("moov/trak");
    ASSERT_NE(trak, nullptr);
    uint64_t total = 0, samples = 0;
    for (const auto& [count, duration] : Stts(*trak)) {
        EXPECT_TRUE(duration == 3753 || duration == 3754) << duration;
        total += uint64_t(count) * duration;
        samples += count;
    }
    EXPECT_EQ(samples, uint64_t(frames));
    // 3753.75 ticks a frame: the rounding never adds up.
    EXPECT_NEAR(double(total), frames * 3753.75, 1.0);
    EXPECT_EQ(BE32(trak->Find("mdia/mdhd")->payload, 16), total);
    EXPECT_EQ(trak->Find("edts"), nullptr);
}

TEST(MovWriterTiming, LateTracksAndEncoderDelayGetEditLists)
{
    TempDir dir;
    const int audioPackets = 100;
    struct Mode {
        const char* name;
        bool editsAlways;
    } modes[] = {{"mp4", false}, {"mov", false}, {"3gp", false}, {"psp", true}};
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        const std::string path = dir / (std::string("late.") + mode.name);
        // Pictures from 1 s on; sound that starts with one frame of encoder delay.
        Write(path, mode.name, {{AVMEDIA_TYPE_VIDEO, {1, 25}, 25, 50, 1},
                                {AVMEDIA_TYPE_AUDIO, {1, 44100}, -1024, audioPackets, 1024}});
        const Mp4Box root = ParseFile(path);
        const auto traks = root.Find("moov")->All("trak");
        ASSERT_EQ(traks.size(), 2u);
        EXPECT_EQ(Edits(*traks[0]), (std::vector<std::pair<uint32_t, int32_t>>{{90000, -1}, {180000, 0}}));
        const uint32_t played = static_cast<uint32_t>((audioPackets - 1) * 1024 * 90000LL / 44100 + 1);
        EXPECT_EQ(Edits(*traks[1]), (std::vector<std::pair<uint32_t, int32_t>>{{played, 1024}}));
        // The track headers give the played length: 3 s of pictures.
        EXPECT_EQ(BE32(traks[0]->Find("tkhd")->payload, 20), 270000u);

        // libavformat plays the pictures from 1 s and the sound from 0.
        AVFormatContext* in = nullptr;
        ASSERT_EQ(avformat_open_input(&in, path.c_str(), nullptr, nullptr), 0);
        ASSERT_GE(avformat_find_stream_info(in, nullptr), 0);
        AVPacket* pkt = av_packet_alloc();
        int64_t first[2] = {AV_NOPTS_VALUE, AV_NOPTS_VALUE};
        while (av_read_frame(in, pkt) >= 0) {
            if (first[pkt->stream_index] == AV_NOPTS_VALUE)
                first[pkt->stream_index] = pkt->pts;
            av_packet_unref(pkt);
        }
        av_packet_free(&pkt);
        EXPECT_NEAR(first[0] * av_q2d(in->streams[0]->time_base), 1.0, 0.001);
        EXPECT_NEAR(first[1] * av_q2d(in->streams[1]->time_base), -1024 / 44100.0, 0.001);
        avformat_close_input(&in);
    }
    // Tracks that start at 0 without delay get no edit list, except in mode psp.
    for (const Mode& mode : modes) {
        const std::string path = dir / (std::string("plain.") + mode.name);
        Write(path, mode.name, {{AVMEDIA_TYPE_VIDEO, {1, 25}, 0, 50, 1}, {AVMEDIA_TYPE_AUDIO, {1, 44100}, 0, 10, 1024}});
        const Mp4Box root = ParseFile(path);
        for (const Mp4Box* trak : root.Find("moov")->All("trak"))
            EXPECT_EQ(trak->Find("edts") != nullptr, mode.editsAlways) << mode.name;
    }
}

TEST(MovWriterTiming, TimesThatOverflowOrGiveNoLengthAreRefused)
{
    // Each would have been written as a file that lasts 0 s, or with a
    // length wrapped from an overflowed sum.
    TempDir dir;
    const struct { const char* name; Packets track; bool header; } cases[] = {
        {"no time base", {AVMEDIA_TYPE_VIDEO, {1, 0}, 0, 5, 1}, false},
        {"a negative time base", {AVMEDIA_TYPE_VIDEO, {-1, 25}, 0, 5, 1}, false},
        // 68 years a frame, the first long before the start: the track's
        // start overflows the movie's time scale.
        {"an overflowing start", {AVMEDIA_TYPE_VIDEO, {2147483647, 1}, -100000, 5, 1}, true},
        {"overflowing steps", {AVMEDIA_TYPE_VIDEO, {2147483647, 1}, 0, 5, 100000}, true},
        // Every sample lies before the start: nothing plays.
        {"every sample before the start", {AVMEDIA_TYPE_VIDEO, {1, 25}, -10, 2, 1}, true},
        {"sound before the start", {AVMEDIA_TYPE_AUDIO, {1, 44100}, -44100, 3, 1024}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const Outcome out = TryWrite(dir / "hostile.mp4", "mp4", {c.track});
        if (!c.header) {
            EXPECT_LT(out.header, 0);
            EXPECT_NE(log.Text().find("time base"), std::string::npos) << log.Text();
            continue;
        }
        ASSERT_EQ(out.header, 0);
        ASSERT_EQ(out.packets, 0);
        EXPECT_LT(out.trailer, 0);
        EXPECT_NE(log.Text().find("no length"), std::string::npos) << log.Text();
    }
    // A track that starts late by a long way still has its length.
    const Outcome late = TryWrite(dir / "late.mp4", "mp4", {{AVMEDIA_TYPE_VIDEO, {1, 25}, 25 * 3600, 5, 1}});
    EXPECT_EQ(late.trailer, 0);
}

} // namespace
