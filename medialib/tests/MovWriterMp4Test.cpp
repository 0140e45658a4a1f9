/*
 * Writes MPEG-4 video with AAC, then H.264 alone, in mode mp4. It checks the file layout and
 * brands, the mdat size against the packets, the moov children, the sample descriptors and the
 * udta texts. It also checks the avcC built from the H.264 extradata. Each file is read back
 * through libavformat with the expected frame durations.
 */
#include <gtest/gtest.h>

#include "Mp4BoxReader.h"
#include "WriterChecks.h"
#include "WriterFixtures.h"
#include "medialib/MovMuxer.h"
#include "tests/support/TestEnv.h"

using namespace mvx::test;

namespace {

// Major brand first, then the compatible brands, in the order Brands returns them.
const std::vector<std::string> kBrandsMp4 = {"isom", "mp41"};

// Skips the minor version at payload bytes 4 to 7; a trailing piece under 4 bytes is dropped.
std::vector<std::string> Brands(const Mp4Box& ftyp)
{
    std::vector<std::string> out{ftyp.payload.substr(0, 4)};
    for (size_t at = 8; at + 4 <= ftyp.payload.size(); at += 4)
        out.push_back(ftyp.payload.substr(at, 4));
    return out;
}

} // namespace

TEST(MovWriterMp4, Mpeg4VideoAndAacWriteTablesThatMatchThePackets)
{
    TempDir dir;
    const EncodedStream video = MakeMpeg4(176, 144, 30, AVRational{1, 25});
    const EncodedStream audio = MakeAac(44100, 2, 50);
    ASSERT_FALSE(video.packets.empty());
    ASSERT_FALSE(audio.packets.empty());
    const std::string path = dir / "out.mp4";
    const WriteResult r = WriteStreams(path, "mp4", {&video, &audio});
    ASSERT_EQ(r.header, 0);
    // Every packet must have been accepted, not only the header and the trailer.
    for (int pr : r.packetResults)
        ASSERT_EQ(pr, 0);
    ASSERT_EQ(r.trailer, 0);

    std::string data;
    const Mp4Box root = ParseFile(path, &data);
    EXPECT_EQ(root.ChildTypes(), (std::vector<std::string>{"ftyp", "mdat", "moov"}));
    const Mp4Box* ftyp = root.Find("ftyp");
    ASSERT_NE(ftyp, nullptr);
    EXPECT_EQ(Brands(*ftyp), kBrandsMp4);
    EXPECT_EQ(BE32(ftyp->payload, 4), 0x200u);

    // The mdat size covers every packet.
    size_t bytes = 0;
    for (auto* s : {&video, &audio})
        for (const std::string& p : s->packets)
            bytes += p.size();
    // The mdat holds the packets of both streams and nothing else, behind an 8-byte header.
    EXPECT_EQ(root.Find("mdat")->size, 8 + bytes);

    const Mp4Box* moov = root.Find("moov");
    EXPECT_EQ(moov->ChildTypes(), (std::vector<std::string>{"mvhd", "trak", "trak", "udta"}));
    const auto traks = moov->All("trak");
    ExpectTablesMatch(data, *traks[0], video, 3600);
    ExpectTablesMatch(data, *traks[1], audio, 1024);

    // Sample entries with their descriptors.
    EXPECT_NE(traks[0]->Find("mdia/minf/stbl/stsd/mp4v/esds"), nullptr);
    EXPECT_NE(traks[1]->Find("mdia/minf/stbl/stsd/mp4a/esds"), nullptr);
    EXPECT_NE(traks[0]->Find("mdia/minf/dinf/dref"), nullptr);
    // The audio track's mdhd time scale, at payload offset 12, is its sample rate.
    EXPECT_EQ(BE32(traks[1]->Find("mdia/mdhd")->payload, 12), 44100u);

    // "udta": the player requirement and the encoder name.
    const Mp4Box* udta = moov->Find("udta");
    EXPECT_EQ(udta->ChildTypes(), (std::vector<std::string>{"\xA9req", "\xA9" "enc"}));
    // substr(4) skips the 4 bytes that come before each udta text.
    EXPECT_EQ(udta->Find("\xA9req")->payload.substr(4), "QuickTime 6.0 or greater");
    EXPECT_EQ(udta->Find("\xA9" "enc")->payload.substr(4), "kovex2.0.11.1110");

    ExpectReadsBack(path, {&video, &audio}, {3600, 1024});
}

TEST(MovWriterMp4, H264FromTheWrapperReadsBackFrameForFrame)
{
    TempDir dir;
    const EncodedStream video = MakeH264(160, 120, 30, AVRational{1001, 30000}, 0);
    ASSERT_EQ(video.packets.size(), 30u);
    const std::string path = dir / "h264.mp4";
    const WriteResult r = WriteStreams(path, "mp4", {&video});
    ASSERT_EQ(r.header, 0);
    ASSERT_EQ(r.trailer, 0);

    std::string data;
    const Mp4Box root = ParseFile(path, &data);
    const Mp4Box* trak = root.Find("moov/trak");
    ASSERT_NE(trak, nullptr);
    // 29.97 fps: 3003 ticks of 90000 per frame.
    ExpectTablesMatch(data, *trak, video, 3003);
    const Mp4Box* avcC = trak->Find("mdia/minf/stbl/stsd/avc1/avcC");
    ASSERT_NE(avcC, nullptr);
    // x is the stream's extradata as a byte string, or empty when it has none.
    const std::string& x = video.par->extradata_size ? std::string(reinterpret_cast<char*>(video.par->extradata), video.par->extradata_size) : std::string();
    // The avcC payload is the extradata behind a 5-byte prefix. Byte 0 is 1, bytes 1 to 3 copy
    // extradata bytes 4 to 6, and byte 4 is 0xFF.
    ASSERT_EQ(avcC->payload.size(), x.size() + 5);
    EXPECT_EQ(uint8_t(avcC->payload[0]), 1);
    EXPECT_EQ(avcC->payload.substr(1, 3), x.substr(4, 3));
    EXPECT_EQ(uint8_t(avcC->payload[4]), 0xFF);
    EXPECT_EQ(avcC->payload.substr(5), x);

    ExpectReadsBack(path, {&video}, {3003});
}
