/*
 * Writes the same pair of streams in each of the eight modes in kModes. For each mode it checks
 * the ftyp brands, the top-level box order, the sample-entry types and the sample tables, and that
 * libavformat reads the samples back. Streams holds the fixture encodings, built once behind S().
 * Further tests cover the QuickTime-style AAC entry of mode mov, the 3GPP d263 and damr boxes with
 * packets of several AMR frames, and PCM in mov.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Mp4BoxReader.h"
#include "WriterChecks.h"
#include "WriterFixtures.h"
#include "tests/support/TestEnv.h"

using namespace mvx::test;

namespace {

// Streams shared by the tests of this file, made once.
struct Streams {
    // Every member is encoded when Streams is built, so the first call to S() pays for all five
    // encodings.
    EncodedStream mpeg4 = MakeMpeg4(320, 240, 20, AVRational{1, 25});
    EncodedStream h263 = MakeH263(20);
    EncodedStream h264 = MakeH264(320, 240, 20, AVRational{1, 25});
    EncodedStream aac = MakeAac(44100, 2, 40);
    EncodedStream amr = MakeAmr(50);
};

const Streams& S()
{
    // Built on the first call; the unique_ptr frees the streams at exit.
    static const std::unique_ptr<Streams> s(new Streams);
    return *s;
}

// The ftyp payload is the major brand at bytes 0 to 3, the minor version at 4 to 7, then 4-byte
// compatible brands. The minor version is skipped here and read with BE32 instead. A 16-byte
// payload gives the major brand plus two compatible brands; a trailing piece under 4 bytes is
// dropped.
std::vector<std::string> Brands(const Mp4Box& ftyp)
{
    std::vector<std::string> out{ftyp.payload.substr(0, 4)};
    for (size_t at = 8; at + 4 <= ftyp.payload.size(); at += 4)
        out.push_back(ftyp.payload.substr(at, 4));
    return out;
}

// One row per mode: which fixture encodings to write, what ftyp and the top level must hold, and
// which sample-entry types each trak's stsd must contain.
struct ModeCase {
    const char* mode;
    bool h263, h264, amr;                 // which streams: video H.263/H.264/MPEG-4, audio AMR/AAC
    std::vector<std::string> brands;      // major first; empty: no "ftyp"
    // Compared with the 32-bit value at ftyp payload offset 4; unused when brands is empty.
    uint32_t minor;
    std::vector<std::string> top;         // top-level boxes
    // Looked up under stsd of the first trak, and audioEntry under the second.
    const char* videoEntry;
    const char* audioEntry;
};

// Only mov writes no ftyp, and only psp and kddi add a uuid box after it. Every mode with brands
// except mp4 repeats its major brand as its first compatible brand.
const ModeCase kModes[] = {
    {"mov", false, false, false, {}, 0, {"mdat", "moov"}, "mp4v", "mp4a"},
    {"3gp", true, false, true, {"3gp4", "3gp4"}, 0x200, {"ftyp", "mdat", "moov"}, "s263", "samr"},
    {"mp4", false, false, false, {"isom", "mp41"}, 0x200, {"ftyp", "mdat", "moov"}, "mp4v", "mp4a"},
    {"psp", false, false, false, {"MSNV", "MSNV", "isom", "mp42"}, 0x0100002C, {"ftyp", "uuid", "mdat", "moov"}, "mp4v", "mp4a"},
    {"3g2", true, false, true, {"3g2a", "3g2a"}, 0x200, {"ftyp", "mdat", "moov"}, "s263", "samr"},
    {"kddi", false, false, true, {"kddi", "kddi", "3g2a", "mp41", "3gp5"}, 0, {"ftyp", "uuid", "mdat", "moov"}, "mp4v", "samr"},
    {"docomo", false, false, true, {"mmp4", "mmp4", "3gp5", "3gp4"}, 1, {"ftyp", "mdat", "moov"}, "mp4v", "samr"},
    {"ipod", false, true, false, {"M4V ", "M4V ", "M4A ", "mp42", "isom"}, 1, {"ftyp", "mdat", "moov"}, "avc1", "mp4a"},
};

} // namespace

TEST(MovWriterModes, EveryModeWritesItsBrandsBoxesAndReadableSamples)
{
    TempDir dir;
    for (const ModeCase& m : kModes) {
        SCOPED_TRACE(m.mode);
        // H.263 wins when both video flags are set; with neither, MPEG-4 is used.
        const EncodedStream& video = m.h263 ? S().h263 : m.h264 ? S().h264 : S().mpeg4;
        const EncodedStream& audio = m.amr ? S().amr : S().aac;
        const std::string path = dir / (std::string("out.") + m.mode);
        const WriteResult r = WriteStreams(path, m.mode, {&video, &audio});
        ASSERT_EQ(r.header, 0);
        ASSERT_EQ(r.trailer, 0);

        std::string data;
        const Mp4Box root = ParseFile(path, &data);
        EXPECT_EQ(root.ChildTypes(), m.top);
        const Mp4Box* ftyp = root.Find("ftyp");
        if (m.brands.empty()) {
            EXPECT_EQ(ftyp, nullptr);
        } else {
            ASSERT_NE(ftyp, nullptr);
            EXPECT_EQ(Brands(*ftyp), m.brands);
            EXPECT_EQ(BE32(ftyp->payload, 4), m.minor);
        }
        const auto traks = root.Find("moov")->All("trak");
        ASSERT_EQ(traks.size(), 2u);
        EXPECT_NE(traks[0]->Find(std::string("mdia/minf/stbl/stsd/") + m.videoEntry), nullptr);
        EXPECT_NE(traks[1]->Find(std::string("mdia/minf/stbl/stsd/") + m.audioEntry), nullptr);
        // Video samples last 3600 ticks (1/25 s at 90000 a second), AMR frames 160 units and AAC
        // frames 1024.
        ExpectTablesMatch(data, *traks[0], video, 3600);
        ExpectTablesMatch(data, *traks[1], audio, m.amr ? 160 : 1024);
        ExpectReadsBack(path, {&video, &audio}, {3600, m.amr ? 160 : 1024});
    }
}

// Mode mov writes a version 1 mp4a entry holding a wave box, and QuickTime handler types in both
// hdlr boxes. Mode mp4 keeps the plain version 0 entry.
TEST(MovWriterModes, MovWritesVersionOneAacWithWaveAndQuickTimeHandlers)
{
    TempDir dir;
    const std::string path = dir / "a.mov";
    ASSERT_EQ(WriteStreams(path, "mov", {&S().mpeg4, &S().aac}).header, 0);
    const Mp4Box root = ParseFile(path);
    const Mp4Box* audio = root.Find("moov")->All("trak")[1];
    const Mp4Box* mp4a = audio->Find("mdia/minf/stbl/stsd/mp4a");
    ASSERT_NE(mp4a, nullptr);
    EXPECT_EQ(BE16(mp4a->payload, 8), 1);                 // version 1
    EXPECT_EQ(BE16(mp4a->payload, 20), 0xFFFE);           // compression id -2
    EXPECT_EQ(BE32(mp4a->payload, 28), 1024u);            // samples per packet
    EXPECT_EQ(BE32(mp4a->payload, 32), 1536u);
    const Mp4Box* wave = mp4a->Find("wave");
    ASSERT_NE(wave, nullptr);
    // The last child of wave has a type of four zero bytes, built with an explicit length because
    // a literal would end at the first zero.
    EXPECT_EQ(wave->ChildTypes(), (std::vector<std::string>{"frma", "mp4a", "esds", "srcq", std::string(4, '\0')}));
    EXPECT_EQ(wave->Find("frma")->payload, "mp4a");
    EXPECT_EQ(BE32(wave->Find("srcq")->payload, 0), 64u);
    // The hdlr payload starts with 4 bytes of version and flags. The next 8 bytes hold component
    // and handler types: "mhlr" + "soun" in mdia, "dhlr" + "url " in minf.
    EXPECT_EQ(audio->Find("mdia/hdlr")->payload.substr(4, 8), "mhlrsoun");
    EXPECT_EQ(audio->Find("mdia/minf/hdlr")->payload.substr(4, 8), "dhlrurl ");

    // Other modes keep version 0 with "esds" straight in the entry.
    const std::string mp4 = dir / "a.mp4";
    ASSERT_EQ(WriteStreams(mp4, "mp4", {&S().mpeg4, &S().aac}).header, 0);
    const Mp4Box mp4Root = ParseFile(mp4);
    const Mp4Box* entry = mp4Root.Find("moov")->All("trak")[1]->Find("mdia/minf/stbl/stsd/mp4a");
    EXPECT_EQ(BE16(entry->payload, 8), 0);
    EXPECT_EQ(entry->ChildTypes(), (std::vector<std::string>{"esds"}));
}

TEST(MovWriterModes, ThreeGppSampleEntriesAndPacketsOfSeveralAmrFrames)
{
    TempDir dir;
    // Five AMR frames go into each packet of amr5.
    const EncodedStream amr5 = Grouped(S().amr, 5);
    const std::string path = dir / "a.3gp";
    ASSERT_EQ(WriteStreams(path, "3gp", {&S().h263, &amr5}).trailer, 0);
    std::string data;
    const Mp4Box root = ParseFile(path, &data);
    const auto traks = root.Find("moov")->All("trak");
    const Mp4Box* d263 = traks[0]->Find("mdia/minf/stbl/stsd/s263/d263");
    ASSERT_NE(d263, nullptr);
    // 15 bytes is an 8-byte box header plus the 7-byte payload; damr likewise is 8 plus 9.
    EXPECT_EQ(d263->size, 15u);
    EXPECT_EQ(d263->payload, std::string("FFMP\0\x0A\0", 7));
    const Mp4Box* damr = traks[1]->Find("mdia/minf/stbl/stsd/samr/damr");
    ASSERT_NE(damr, nullptr);
    EXPECT_EQ(damr->size, 17u);
    EXPECT_EQ(damr->payload, std::string("appl\x01\x00\x80\x00\x01", 9));
    // The AMR track's mdhd time scale, at payload offset 12, is 8000, the scale of the 160-unit
    // frame duration used below.
    EXPECT_EQ(BE32(traks[1]->Find("mdia/mdhd")->payload, 12), 8000u);
    ExpectTablesMatch(data, *traks[1], amr5, 160, 5);
    ExpectReadsBack(path, {&S().h263, &amr5}, {3600, 0});
}

TEST(MovWriterModes, PcmPacketsCountOneSamplePerChannelPair)
{
    TempDir dir;
    const EncodedStream pcm = MakePcm(8000, 2, 10, 400);
    const std::string path = dir / "pcm.mov";
    ASSERT_EQ(WriteStreams(path, "mov", {&pcm}).trailer, 0);
    std::string data;
    const Mp4Box root = ParseFile(path, &data);
    const Mp4Box* trak = root.Find("moov/trak");
    // In mov this PCM gets a sowt entry. The tables are checked with a duration of 1 per sample,
    // one sample being one value for each of the two channels.
    EXPECT_NE(trak->Find("mdia/minf/stbl/stsd/sowt"), nullptr);
    ExpectTablesMatch(data, *trak, pcm, 1, 400);
    ExpectReadsBack(path, {&pcm}, {0});
}
