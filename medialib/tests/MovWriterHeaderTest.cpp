/*
 * Checks how the writer handles codec tags and refused streams, the PSP "uuid" profile records,
 * the call order MovMuxer requires, and AMR frame counting. Fake builds bare parameter sets with
 * two 100-byte filler packets, the first marked key, so header decisions can be tested without a
 * real encoder. The other tests use the fixture encoders. Each test writes through WriteStreams or
 * a MovMuxer driven by hand, then parses the output with ParseFile and compares boxes. The order
 * is AddStream, WriteHeader, WritePacket, WriteTrailer, and each out-of-order call tested here
 * returns -1.
 */
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avio.h>
#include <libavutil/channel_layout.h>
#include <libavutil/macros.h>
}

#include "Mp4BoxReader.h"
#include "WriterChecks.h"
#include "WriterFixtures.h"
#include "medialib/MovMuxer.h"
#include "tests/support/TestEnv.h"

using namespace mvx::test;

namespace {

// Video gets 176x144 and keeps whatever time base EncodedStream starts with. Audio gets 22050 Hz
// mono with 1024-sample frames and a 1/22050 time base.
EncodedStream Fake(AVMediaType type, AVCodecID id)
{
    EncodedStream s;
    s.par.reset(avcodec_parameters_alloc());
    s.par->codec_type = type;
    s.par->codec_id = id;
    if (type == AVMEDIA_TYPE_VIDEO) {
        s.par->width = 176;
        s.par->height = 144;
    } else {
        s.par->sample_rate = 22050;
        av_channel_layout_default(&s.par->ch_layout, 1);
        s.par->frame_size = 1024;
        s.time_base = AVRational{1, 22050};
    }
    s.packets = {std::string(100, 'a'), std::string(100, 'b')};
    s.keys = {true, false};
    return s;
}

} // namespace

// Neither MS-MPEG4 v3 video nor MS ADPCM audio has a sample-entry type in the writer's tables, so
// each gets an MS style tag and a log warning. The first stsd entry of each trak shows the tag
// that was used.
TEST(MovWriterHeader, CodecsOutsideOurTablesTakeMsStyleTagsWithAWarning)
{
    TempDir dir;
    const EncodedStream video = Fake(AVMEDIA_TYPE_VIDEO, AV_CODEC_ID_MSMPEG4V3);
    const EncodedStream audio = Fake(AVMEDIA_TYPE_AUDIO, AV_CODEC_ID_ADPCM_MS);
    LogCapture log;
    const std::string path = dir / "ms.mp4";
    ASSERT_EQ(WriteStreams(path, "mp4", {&video, &audio}).trailer, 0);
    EXPECT_NE(log.Text().find("Warning, using MS style video codec tag, the file may be unplayable!\n"), std::string::npos);
    EXPECT_NE(log.Text().find("Warning, using MS style audio codec tag, the file may be unplayable!\n"), std::string::npos);
    const Mp4Box root = ParseFile(path);
    const auto traks = root.Find("moov")->All("trak");
    EXPECT_EQ(traks[0]->Find("mdia/minf/stbl/stsd")->children.at(0).type, "MP43");
    // The audio tag holds a zero byte, so the expected type is built with an explicit length of 4;
    // a plain literal would stop at the zero.
    EXPECT_EQ(traks[1]->Find("mdia/minf/stbl/stsd")->children.at(0).type, std::string("ms\0\x02", 4));
}

// The refused streams are subtitle mov_text, a data stream with no codec, and audio with no codec;
// the video stream alone would be accepted. Each case must fail the header with -1 and leave the
// file empty.
TEST(MovWriterHeader, AStreamWithoutAnySampleEntryTypeIsRefusedBeforeAnythingIsWritten)
{
    TempDir dir;
    const EncodedStream video = Fake(AVMEDIA_TYPE_VIDEO, AV_CODEC_ID_MPEG4);
    const struct { AVMediaType type; AVCodecID id; } refused[] = {
        {AVMEDIA_TYPE_SUBTITLE, AV_CODEC_ID_MOV_TEXT}, {AVMEDIA_TYPE_DATA, AV_CODEC_ID_NONE},
        {AVMEDIA_TYPE_AUDIO, AV_CODEC_ID_NONE}};
    for (const auto& r : refused) {
        const EncodedStream other = Fake(r.type, r.id);
        const std::string path = dir / "refused.mp4";
        // A fresh LogCapture per case keeps one case's message from satisfying the next, since
        // every case reuses the same path.
        LogCapture log;
        EXPECT_EQ(WriteStreams(path, "mp4", {&video, &other}).header, -1);
        EXPECT_EQ(ReadFile(path), "");
        EXPECT_NE(log.Text().find("has no sample-entry type"), std::string::npos);
    }
}

TEST(MovWriterHeader, PspProfileNamesH264Video)
{
    TempDir dir;
    const EncodedStream video = MakeH264(320, 240, 5, AVRational{1001, 30000});
    const EncodedStream audio = MakeAac(24000, 2, 8);
    const std::string path = dir / "h.mp4";
    ASSERT_EQ(WriteStreams(path, "psp", {&audio, &video}).trailer, 0);
    const Mp4Box root = ParseFile(path);
    const std::string& p = root.Find("uuid")->payload;
    // The uuid payload holds an audio profile record at bytes 44 to 87 and a 52-byte video record
    // from byte 88. Each record's value at offset 12 is its stream's 1-based number in AddStream
    // order.
    const std::string aprf = p.substr(44, 44), vprf = p.substr(88, 52);
    EXPECT_EQ(BE32(aprf, 12), 1u);  // audio is the first stream here
    EXPECT_EQ(BE32(vprf, 12), 2u);
    EXPECT_EQ(vprf.substr(16, 8), std::string("avc1\x01\x4D\x00\x15", 8));
    // The value at offset 36 is the frame rate times 65536, truncated: 30000 * 65536 / 1001 =
    // 1964115.
    EXPECT_EQ(BE32(vprf, 36), uint32_t(int64_t(30000) * 65536 / 1001));
    // Durations are in each track's own units: 1024 samples per AAC frame, and 1001/30000 s at
    // 90000 ticks a second gives 3003.
    ExpectReadsBack(path, {&audio, &video}, {1024, 3003});
}

// In mode mov, MPEG-4 video otherwise gets "mp4v"; a codec_tag set by the caller is written
// instead, byte for byte.
TEST(MovWriterHeader, AStreamsOwnTagIsWrittenAsItReads)
{
    TempDir dir;
    EncodedStream video = Fake(AVMEDIA_TYPE_VIDEO, AV_CODEC_ID_MPEG4);
    video.par->codec_tag = MKTAG('X', 'V', 'I', 'D');
    const std::string path = dir / "tag.mov";
    ASSERT_EQ(WriteStreams(path, "mov", {&video}).trailer, 0);
    const Mp4Box root = ParseFile(path);
    EXPECT_EQ(root.Find("moov/trak/mdia/minf/stbl/stsd")->children.at(0).type, "XVID");
}

TEST(MovWriterHeader, PacketsAndTrailerNeedASuccessfulHeaderAndTheTrailerComesOnce)
{
    TempDir dir;
    const EncodedStream video = Fake(AVMEDIA_TYPE_VIDEO, AV_CODEC_ID_MPEG4);
    // The packet borrows the bytes of video.packets[0] without copying, so that string must
    // outlive every WritePacket call below.
    AVPacket* pkt = av_packet_alloc();
    pkt->data = reinterpret_cast<uint8_t*>(const_cast<char*>(video.packets[0].data()));
    pkt->size = static_cast<int>(video.packets[0].size());

    // No WriteHeader is ever called on early, so both calls below must fail.
    mvx::MovMuxer early("mp4");
    early.AddStream(video.par.get(), video.time_base);
    EXPECT_EQ(early.WritePacket(*pkt), -1);
    EXPECT_EQ(early.WriteTrailer(), -1);

    AVIOContext* pb = nullptr;
    ASSERT_GE(avio_open(&pb, (dir / "once.mp4").c_str(), AVIO_FLAG_WRITE), 0);
    mvx::MovMuxer psp("psp");  // refuses a lone video stream
    psp.AddStream(video.par.get(), video.time_base);
    // A failed header leaves the muxer as unusable as one never started: packet and trailer still
    // return -1.
    EXPECT_EQ(psp.WriteHeader(pb), -1);
    EXPECT_EQ(psp.WritePacket(*pkt), -1);
    EXPECT_EQ(psp.WriteTrailer(), -1);
    avio_closep(&pb);

    // Opening the same path for writing again truncates whatever the refused psp header left.
    ASSERT_GE(avio_open(&pb, (dir / "once.mp4").c_str(), AVIO_FLAG_WRITE), 0);
    mvx::MovMuxer mux("mp4");
    mux.AddStream(video.par.get(), video.time_base);
    ASSERT_EQ(mux.WriteHeader(pb), 0);
    // Streams are fixed once the header is written.
    EXPECT_EQ(mux.AddStream(video.par.get(), video.time_base), -1);
    EXPECT_EQ(mux.WritePacket(*pkt), 0);
    EXPECT_EQ(mux.WriteTrailer(), 0);
    // A second trailer is refused, which matches the single moov in the box list checked below.
    EXPECT_EQ(mux.WriteTrailer(), -1);
    avio_closep(&pb);
    av_packet_free(&pkt);
    EXPECT_EQ(ParseFile(dir / "once.mp4").ChildTypes(), (std::vector<std::string>{"ftyp", "mdat", "moov"}));
}

TEST(MovWriterHeader, AmrFramesWithoutSpeechDataCountAsOneByteEach)
{
    TempDir dir;
    EncodedStream amr = Fake(AVMEDIA_TYPE_AUDIO, AV_CODEC_ID_AMR_NB);
    // Each packet holds three copies of a one-byte AMR frame header, 15 << 3 | 4 = 124, with no
    // speech bytes after it. The tables are then checked with 160-tick frames and 3 for the frames
    // in each packet.
    const std::string noData(1, char(15 << 3 | 4));
    amr.packets = {noData + noData + noData, noData + noData + noData};
    amr.keys = {true, true};
    const std::string path = dir / "nodata.3gp";
    ASSERT_EQ(WriteStreams(path, "3gp", {&amr}).trailer, 0);
    std::string data;
    const Mp4Box root = ParseFile(path, &data);
    ExpectTablesMatch(data, *root.Find("moov/trak"), amr, 160, 3);
}
