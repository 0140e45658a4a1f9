/*
 * Checks the raw AAC input and output formats against ADTS frames built in memory. Each test
 * writes a file into a temporary directory, opens it through av_open_input_file and drains it
 * packet by packet. It then compares the packets, and the result that ended the stream, with the
 * frames it wrote. The reader is expected to be picked by the .aac extension, to cut packets by
 * each frame's 13-bit length field and to end with kMediaErrIo; the writer is expected to put
 * packets back unchanged.
 */
#include "medialib/FormatRegistry.h"
#include "medialib/MediaErrors.h"
#include "medialib/MediaOpen.h"
#include "medialib/RawAac.h"
#include "medialib/tests/AdtsBytes.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace mvx {
namespace {

using test::AdtsFrame;

// Deleter for PacketPtr: av_packet_free takes the pointer's address and releases the packet along
// with any data it still references.
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;

struct ReadResult {
    std::vector<std::string> packets;
    int end = 0;  // the negative result that ended the stream
};

// Reads packets until av_read_frame fails. Each packet's bytes are copied before it is
// unreferenced, so one packet can be reused for the whole loop. The failing code is kept so a test
// can tell how the stream stopped.
ReadResult ReadAll(AVFormatContext* ic)
{
    ReadResult r;
    PacketPtr pkt(av_packet_alloc());
    for (;;) {
        const int err = av_read_frame(ic, pkt.get());
        if (err < 0) {
            r.end = err;
            return r;
        }
        // A raw AAC file opens as a single stream, so every packet must come from stream 0.
        EXPECT_EQ(pkt->stream_index, 0);
        r.packets.emplace_back(reinterpret_cast<const char*>(pkt->data), pkt->size);
        av_packet_unref(pkt.get());
    }
}

class RawAacTest : public ::testing::Test {
protected:
    // When opening leaves no context, an empty result is returned, so the callers' size checks
    // fail instead of dereferencing null.
    ReadResult OpenAndRead(const std::string& bytes, const char* name = "clip.aac")
    {
        const std::string path = m_dir / name;
        EXPECT_TRUE(test::WriteFile(path, bytes));
        InputContextPtr ic;
        EXPECT_EQ(av_open_input_file(ic, path, nullptr, 0, nullptr), 0);
        if (!ic)
            return {};
        // The default name ends in .aac, so the raw AAC reader must be the one chosen.
        EXPECT_EQ(ic->iformat, RawAacInputFormat());
        return ReadAll(ic.get());
    }
    test::TempDir m_dir;
};

TEST_F(RawAacTest, FrameLengthComesFromThe13BitField)
{
    // 7 is a frame with only its header, and 8191 is the largest value the 13-bit field can hold.
    const int cases[] = {7, 1024, 2047, 2048, 6000, 8191};
    for (int len : cases)
        EXPECT_EQ(AdtsFrameLength(reinterpret_cast<const uint8_t*>(AdtsFrame(7, len).data())), len);
}

TEST_F(RawAacTest, EachPacketIsExactlyOneFrame)
{
    const std::vector<int> sizes = {1024, 2047, 2048, 6000};
    std::string file;
    for (size_t i = 0; i < sizes.size(); ++i)
        file += AdtsFrame(sizes[i], -1, static_cast<uint8_t>(0x10 + i));
    const ReadResult r = OpenAndRead(file);
    ASSERT_EQ(r.packets.size(), sizes.size());
    size_t at = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(r.packets[i], file.substr(at, static_cast<size_t>(sizes[i]))) << "frame " << i;
        at += static_cast<size_t>(sizes[i]);
    }
    // After the last whole frame, the stream is expected to end with kMediaErrIo.
    EXPECT_EQ(r.end, kMediaErrIo);
}

TEST_F(RawAacTest, StreamIsAacAudioWithIdZero)
{
    const std::string path = m_dir / "one.aac";
    ASSERT_TRUE(test::WriteFile(path, AdtsFrame(400) + AdtsFrame(400)));
    InputContextPtr ic;
    ASSERT_EQ(av_open_input_file(ic, path, nullptr, 0, nullptr), 0);
    ASSERT_EQ(ic->nb_streams, 1u);
    EXPECT_EQ(ic->streams[0]->id, 0);
    EXPECT_EQ(ic->streams[0]->codecpar->codec_type, AVMEDIA_TYPE_AUDIO);
    EXPECT_EQ(ic->streams[0]->codecpar->codec_id, AV_CODEC_ID_AAC);
    EXPECT_STREQ(ic->iformat->name, "aac");
}

TEST_F(RawAacTest, ShortEndingsAndBadLengthFields)
{
    const std::string good = AdtsFrame(1000);
    // A final frame cut 100 bytes short arrives 100 bytes short.
    ReadResult r = OpenAndRead(good + AdtsFrame(1000).substr(0, 900));
    ASSERT_EQ(r.packets.size(), 2u);
    EXPECT_EQ(r.packets[1].size(), 900u);

    // A file ending inside the first six bytes of a frame ends the stream.
    for (size_t cut : {1, 5, 6}) {
        // The good frame before the cut must still arrive whole.
        r = OpenAndRead(good + AdtsFrame(1000).substr(0, cut));
        EXPECT_EQ(r.packets.size(), 1u) << cut;
        EXPECT_EQ(r.end, kMediaErrIo) << cut;
    }

    // Frame-length fields of 0 to 6 end the stream with no packet behind.
    for (int field = 0; field <= 6; ++field) {
        // A length field below 7 cannot even cover the 7-byte header.
        r = OpenAndRead(good + AdtsFrame(100, field));
        EXPECT_EQ(r.packets.size(), 1u) << field;
        EXPECT_EQ(r.end, kMediaErrIo) << field;
    }

    // A length field larger than what the file holds: the rest is delivered.
    r = OpenAndRead(AdtsFrame(50, 5000));
    ASSERT_EQ(r.packets.size(), 1u);
    // The 50 bytes the file holds are delivered, not the 5000 the field declares.
    EXPECT_EQ(r.packets[0].size(), 50u);
}

TEST_F(RawAacTest, ChosenByExtensionOnly)
{
    const std::string bytes = AdtsFrame(300) + AdtsFrame(300);
    // An upper-case extension selects the reader just as a lower-case one does.
    for (const char* name : {"a.aac", "b.AAC"}) {
        ASSERT_TRUE(test::WriteFile(m_dir / name, bytes));
        InputContextPtr ic;
        ASSERT_EQ(av_open_input_file(ic, m_dir / name, nullptr, 0, nullptr), 0) << name;
        EXPECT_EQ(ic->iformat, RawAacInputFormat()) << name;
    }
    ASSERT_TRUE(test::WriteFile(m_dir / "c.bin", bytes));
    InputContextPtr ic;
    // The result is not checked because the open may fail outright; both no context and a
    // different format pass.
    av_open_input_file(ic, m_dir / "c.bin", nullptr, 0, nullptr);
    EXPECT_TRUE(!ic || ic->iformat != RawAacInputFormat());
}

TEST_F(RawAacTest, OutputWritesPacketsAsTheyAre)
{
    std::string file;
    for (int len : {700, 1500, 333})
        file += AdtsFrame(len, -1, static_cast<uint8_t>(len));
    const std::string in = m_dir / "in.aac";
    const std::string out = m_dir / "out.aac";
    ASSERT_TRUE(test::WriteFile(in, file));

    InputContextPtr ic;
    ASSERT_EQ(av_open_input_file(ic, in, nullptr, 0, nullptr), 0);
    const AVOutputFormat* ofmt = FormatRegistry::Get().FindOutput("aac");
    ASSERT_EQ(ofmt, RawAacOutputFormat());
    EXPECT_STREQ(ofmt->mime_type, "audio/aac");
    EXPECT_EQ(ofmt->audio_codec, AV_CODEC_ID_AAC);

    AVFormatContext* oc = nullptr;
    ASSERT_GE(avformat_alloc_output_context2(&oc, ofmt, nullptr, out.c_str()), 0);
    AVStream* st = avformat_new_stream(oc, nullptr);
    ASSERT_NE(st, nullptr);
    avcodec_parameters_copy(st->codecpar, ic->streams[0]->codecpar);
    st->codecpar->sample_rate = 44100;  // what an encoder would set
    av_channel_layout_default(&st->codecpar->ch_layout, 2);
    ASSERT_GE(avio_open(&oc->pb, out.c_str(), AVIO_FLAG_WRITE), 0);
    ASSERT_GE(avformat_write_header(oc, nullptr), 0);
    PacketPtr pkt(av_packet_alloc());
    // Packets go from the reader straight to the writer, with no changes to their timing.
    while (av_read_frame(ic.get(), pkt.get()) >= 0) {
        EXPECT_GE(av_write_frame(oc, pkt.get()), 0);
        av_packet_unref(pkt.get());
    }
    EXPECT_GE(av_write_trailer(oc), 0);
    avio_closep(&oc->pb);
    avformat_free_context(oc);
    // The output must match the input byte for byte, with nothing added before, between or after
    // the frames.
    EXPECT_EQ(test::ReadFile(out), file);
}

} // namespace
} // namespace mvx
