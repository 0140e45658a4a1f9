/*
 * Checks the records that expose each mov-family mode as an AVOutputFormat. It checks the order
 * and fields of the record table. It checks that muxing through libavformat's public calls with a
 * record gives the same top-level boxes, media data and user data as the muxer's own WriteStreams
 * path. It checks that a header refusal comes back to the caller as a negative code with its log
 * text, and that registration leaves exactly one output format per name, which is ours.
 */
#include <gtest/gtest.h>

#include <algorithm>

extern "C" {
#include <libavformat/avformat.h>
}

#include "Mp4BoxReader.h"
#include "WriterChecks.h"
#include "WriterFixtures.h"
#include "medialib/FormatRegistry.h"
#include "medialib/MovAVOutputFormat.h"
#include "tests/support/TestEnv.h"

using namespace mvx::test;

namespace {

// Writes the streams through libavformat's muxing calls with our record, in
// the same packet order as WriteStreams.
int WriteThroughLibav(const std::string& path, const char* name, const std::vector<const EncodedStream*>& streams,
                      const std::vector<std::pair<const char*, const char*>>& metadata)
{
    AVFormatContext* oc = nullptr;
    // The record is passed in directly rather than guessed from the file name, so "ipod", "mp4"
    // and "mov" are each exercised even though every run writes a .mp4 path.
    if (avformat_alloc_output_context2(&oc, mvx::FindMovAVOutputFormat(name), nullptr, path.c_str()) < 0)
        return -1;
    for (const EncodedStream* s : streams) {
        AVStream* st = avformat_new_stream(oc, nullptr);
        avcodec_parameters_copy(st->codecpar, s->par.get());
        st->time_base = s->time_base;
    }
    for (const auto& [k, v] : metadata)
        av_dict_set(&oc->metadata, k, v, 0);
    // If avio_open fails, rc stays negative: the header is skipped, the packet loop breaks on its
    // first pass and the trailer is skipped, but the context is still closed and freed at the end.
    int rc = avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (rc >= 0)
        rc = avformat_write_header(oc, nullptr);
    // InterleaveOrder yields (stream, packet index) pairs, and rc is tested at the top of each
    // pass, so the first failed header or write stops every later write.
    for (const auto& [pick, index] : InterleaveOrder(streams)) {
        if (rc < 0)
            break;
        const std::string& data = streams[pick]->packets[index];
        AVPacket* pkt = av_packet_alloc();
        av_new_packet(pkt, static_cast<int>(data.size()));
        memcpy(pkt->data, data.data(), data.size());
        pkt->stream_index = pick;
        // Audio packets are counted in samples, video packets in frames.
        const AVCodecParameters* par = streams[pick]->par.get();
        // Timestamps are the packet index times a per-stream step in that stream's own time base.
        // For example, AAC with frame_size 1024 gives packet 3 a pts of 3072, AMR-NB always steps
        // 160, and a frame_size of 0 is clamped to 1.
        const int64_t step = par->codec_type != AVMEDIA_TYPE_AUDIO ? 1
                             : par->codec_id == AV_CODEC_ID_AMR_NB ? 160
                             : std::max(par->frame_size, 1);
        pkt->pts = pkt->dts = static_cast<int64_t>(index) * step;
        if (streams[pick]->keys[index])
            pkt->flags |= AV_PKT_FLAG_KEY;
        // avformat_write_header may replace the stream time base set above, so each packet is
        // rescaled from the source time base to whatever the muxer chose.
        av_packet_rescale_ts(pkt, streams[pick]->time_base, oc->streams[pick]->time_base);
        rc = av_write_frame(oc, pkt);
        av_packet_free(&pkt);
    }
    if (rc >= 0)
        rc = av_write_trailer(oc);
    // Reached on every path after allocation succeeded, whatever rc holds, so the output is closed
    // and the context freed exactly once.
    avio_closep(&oc->pb);
    avformat_free_context(oc);
    return rc;
}

} // namespace

TEST(MovAVOutputFormat, RecordsCarryTheFormatTable)
{
    const auto& all = mvx::MovAVOutputFormats();
    // Both the count and the order of the eight records are pinned, so adding or reordering a mode
    // means updating the names array.
    ASSERT_EQ(all.size(), 8u);
    const char* names[] = {"mov", "3gp", "mp4", "psp", "3g2", "kddi", "docomo", "ipod"};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_STREQ(all[i]->name, names[i]);
    const AVOutputFormat* ipod = mvx::FindMovAVOutputFormat("ipod");
    EXPECT_STREQ(ipod->long_name, "iPod MP4 format");
    EXPECT_STREQ(ipod->extensions, "m4v,mp4,m4a");
    EXPECT_EQ(ipod->video_codec, AV_CODEC_ID_H264);
    EXPECT_EQ(ipod->audio_codec, AV_CODEC_ID_AAC);
    EXPECT_STREQ(mvx::FindMovAVOutputFormat("mp4")->mime_type, "application/mp4");
    EXPECT_EQ(mvx::FindMovAVOutputFormat("3gp")->audio_codec, AV_CODEC_ID_AMR_NB);
    // A name outside the table gives nullptr rather than falling back to a library muxer.
    EXPECT_EQ(mvx::FindMovAVOutputFormat("avi"), nullptr);
}

TEST(MovAVOutputFormat, LibavformatMuxingCallsWriteTheSameFileAsTheMuxer)
{
    TempDir dir;
    const EncodedStream video = MakeH264(176, 144, 12, AVRational{1, 25});
    const EncodedStream audio = MakeAac(44100, 2, 20);
    const std::vector<const EncodedStream*> streams = {&video, &audio};
    for (const char* mode : {"ipod", "mp4", "mov"}) {
        SCOPED_TRACE(mode);
        // Every mode reuses the same two file names, so each pass overwrites the previous pass's
        // outputs.
        const std::string direct = dir / "direct.mp4", bridged = dir / "bridged.mp4";
        ASSERT_EQ(WriteStreams(direct, mode, streams, [](mvx::MuxContext& m) {
            m.title = "Song";
            m.author = "Band";
            m.year = 2007;
            m.track = 3;
        }).trailer, 0);
        // These dictionary keys must map onto the MuxContext fields set above, with author as
        // "artist" and year as "date", because the udta payloads are compared byte for byte below.
        ASSERT_EQ(WriteThroughLibav(bridged, mode, streams,
                                    {{"title", "Song"}, {"artist", "Band"}, {"date", "2007"}, {"track", "3"}}),
                  0);
        const std::string a = ReadFile(direct), b = ReadFile(bridged);
        Mp4Box ra, rb;
        ASSERT_TRUE(ReadMp4Boxes(a, ra));
        ASSERT_TRUE(ReadMp4Boxes(b, rb));
        EXPECT_EQ(ra.ChildTypes(), rb.ChildTypes());
        EXPECT_EQ(ra.Find("mdat")->payload, rb.Find("mdat")->payload);
        EXPECT_EQ(ra.Find("moov")->Find("udta")->payload, rb.Find("moov")->Find("udta")->payload);
        ExpectReadsBack(bridged, streams, {3600, 1024});
    }
}

TEST(MovAVOutputFormat, HeaderRefusalReachesTheCaller)
{
    TempDir dir;
    const EncodedStream video = MakeMpeg4(640, 480, 2, AVRational{1, 25});
    LogCapture log;
    // In "psp" mode a video-only set must fail inside avformat_write_header, and that negative
    // code must come out of WriteThroughLibav.
    EXPECT_LT(WriteThroughLibav(dir / "p.mp4", "psp", {&video}, {}), 0);
    EXPECT_NE(log.Text().find("PSP mode need one video and one audio stream"), std::string::npos);
}

TEST(MovAVOutputFormat, RegistrationPutsOursInPlaceOfTheLibraryMuxers)
{
    mvx::av_register_all();
    const auto& outputs = mvx::FormatRegistry::Get().OutputFormats();
    for (const AVOutputFormat* ours : mvx::MovAVOutputFormats()) {
        // FindOutput must return our own record pointer, and count_if must find exactly one entry
        // of that name, so the library's muxer of the same name is not left registered beside
        // ours.
        EXPECT_EQ(mvx::FormatRegistry::Get().FindOutput(ours->name), ours) << ours->name;
        EXPECT_EQ(std::count_if(outputs.begin(), outputs.end(),
                                [&](const AVOutputFormat* f) { return std::string(f->name) == ours->name; }),
                  1)
            << ours->name;
    }
}
