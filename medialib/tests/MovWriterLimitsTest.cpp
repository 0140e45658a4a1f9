/*
 * Tests the writer's limits: the number of streams, outputs that cannot seek, and the 32-bit size
 * limit. Past that limit, samples go to a second mdat with a 64-bit size, and tracks use co64
 * offsets. It also checks that MovSampleIndex grows in clusters without moving stored entries. Aac
 * supplies one shared 60-packet mono stream at 44100 Hz.
 */
#include <gtest/gtest.h>

#include <vector>

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avio.h>
#include <libavutil/mem.h>
}

#include "Mp4BoxReader.h"
#include "WriterChecks.h"
#include "WriterFixtures.h"
#include "medialib/MovMuxer.h"
#include "medialib/MovSampleIndex.h"
#include "tests/support/TestEnv.h"

using namespace mvx::test;

namespace {

const EncodedStream& Aac()
{
    // Built once on first use and never deleted, so the reference stays valid to the end of the
    // process for every test that asks.
    static const EncodedStream* s = new EncodedStream(MakeAac(44100, 1, 60));
    return *s;
}

} // namespace

TEST(MovWriterLimits, MoreStreamsThanTrackRecordsAreRefused)
{
    TempDir dir;
    // Twenty pointers to one stream: every track gets the same packets, which is enough for a
    // count limit.
    std::vector<const EncodedStream*> twenty(20, &Aac());
    EXPECT_EQ(WriteStreams(dir / "20.mp4", "mp4", twenty).trailer, 0);
    ExpectReadsBack(dir / "20.mp4", twenty, std::vector<int64_t>(20, 1024));

    std::vector<const EncodedStream*> many(21, &Aac());
    LogCapture log;
    // One stream over the limit fails at the header, and the log names the limit.
    EXPECT_EQ(WriteStreams(dir / "21.mp4", "mp4", many).header, -1);
    EXPECT_NE(log.Text().find("at most 20 streams"), std::string::npos);
}

TEST(MovWriterLimits, OutputThatCannotSeekIsRefusedNotSilentlyEmptied)
{
    std::string sink;
    auto write = [](void* opaque, uint8_t* buf, int size) {
        static_cast<std::string*>(opaque)->append(reinterpret_cast<char*>(buf), size);
        return size;
    };
    const int kBuf = 4096;
    // Only a write callback is given, with no read or seek callback, so the context reports itself
    // as not seekable, as the next check confirms.
    AVIOContext* pb = avio_alloc_context(static_cast<unsigned char*>(av_malloc(kBuf)), kBuf, 1, &sink,
                                         nullptr, write, nullptr);
    ASSERT_NE(pb, nullptr);
    EXPECT_EQ(pb->seekable, 0);
    mvx::MovMuxer mux("mp4");
    mux.AddStream(Aac().par.get(), Aac().time_base);
    LogCapture log;
    // The header is refused outright rather than producing a file that ends up empty.
    EXPECT_EQ(mux.WriteHeader(pb), -1);
    EXPECT_NE(log.Text().find("seekable"), std::string::npos);
    AVPacket* pkt = av_packet_alloc();
    pkt->data = reinterpret_cast<uint8_t*>(const_cast<char*>(Aac().packets[0].data()));
    pkt->size = static_cast<int>(Aac().packets[0].size());
    EXPECT_EQ(mux.WritePacket(*pkt), -1);
    av_packet_free(&pkt);
    // pb->buffer is freed rather than the pointer handed in, since the context may have replaced
    // its buffer; avio_context_free leaves the buffer alone.
    av_freep(&pb->buffer);
    avio_context_free(&pb);
}

TEST(MovWriterLimits, PastThirtyTwoBitsSamplesMoveToA64BitMdatAndCo64)
{
    TempDir dir;
    const EncodedStream video = MakeMpeg4(176, 144, 40, AVRational{1, 25});
    const std::string path = dir / "big.mp4";
    const uint64_t limit = 6000;
    const WriteResult r = WriteStreams(path, "mp4", {&video, &Aac()}, [&](mvx::MuxContext& m) {
        // Lowering the 32-bit threshold to 6000 bytes lets 40 small video frames plus the AAC
        // stream cross it.
        m.priv.limit32 = limit;
    });
    ASSERT_EQ(r.trailer, 0);
    std::string data;
    const Mp4Box root = ParseFile(path, &data);
    ASSERT_EQ(root.ChildTypes(), (std::vector<std::string>{"ftyp", "mdat", "mdat", "moov"}));
    const Mp4Box& first = root.children[1];
    const Mp4Box& second = root.children[2];
    // The first mdat keeps the plain 8-byte header and stays within the limit. The second uses
    // size 1 plus a 64-bit size, giving a 16-byte header.
    EXPECT_EQ(first.header, 8u);
    EXPECT_LE(first.size, limit);
    EXPECT_EQ(second.header, 16u);
    // The two mdat boxes lie back to back, and the second ends where moov starts, so no bytes fall
    // between them.
    EXPECT_EQ(second.offset, first.offset + first.size);
    EXPECT_EQ(second.offset + second.size, root.Find("moov")->offset);
    for (const Mp4Box* trak : root.Find("moov")->All("trak")) {
        EXPECT_EQ(trak->Find("mdia/minf/stbl/stco"), nullptr);
        EXPECT_NE(trak->Find("mdia/minf/stbl/co64"), nullptr);
    }
    const auto traks = root.Find("moov")->All("trak");
    // 3600 ticks per frame come from 1/25 s at 90000 a second.
    ExpectTablesMatch(data, *traks[0], video, 3600);
    ExpectTablesMatch(data, *traks[1], Aac(), 1024);
    ExpectReadsBack(path, {&video, &Aac()}, {3600, 1024});

    // Below the limit the file keeps one 32-bit "mdat" and "stco".
    ASSERT_EQ(WriteStreams(path, "mp4", {&video, &Aac()}).trailer, 0);
    const Mp4Box small = ParseFile(path);
    EXPECT_EQ(small.ChildTypes(), (std::vector<std::string>{"ftyp", "mdat", "moov"}));
    EXPECT_NE(small.Find("moov/trak/mdia/minf/stbl/stco"), nullptr);
}

// 40000 appends fill exactly 3 clusters, so kClusterSize lies between 13334 and 19999. The pointer
// taken after the first append must still address entry 0 once the index has grown.
TEST(MovSampleIndex, GrowsByClustersWithoutMovingRecordedEntries)
{
    mvx::MovSampleIndex index;
    mvx::MOVIentry e;
    e.size = 1;
    ASSERT_TRUE(index.Append(e));
    const mvx::MOVIentry* first = &index[0];
    // A single append already allocates a whole cluster.
    EXPECT_EQ(index.Allocated(), mvx::MovSampleIndex::kClusterSize);
    for (int i = 1; i < 40000; ++i) {
        e.pos = i;
        ASSERT_TRUE(index.Append(e));
    }
    EXPECT_EQ(index.Size(), 40000u);
    EXPECT_EQ(index.Allocated(), 3 * mvx::MovSampleIndex::kClusterSize);
    EXPECT_EQ(&index[0], first);
    EXPECT_EQ(index[16384].pos, 16384);
    EXPECT_EQ(index[39999].pos, 39999);
}
