/*
 * Checks the device-specific boxes that the mov-family muxer writes in the "psp", "kddi",
 * "docomo", "ipod" and plain "mp4" modes. Each test writes small encoded streams into a temporary
 * directory, parses the file back into a box tree with ParseFile, and compares box order, sizes
 * and payload bytes at fixed offsets. Shared streams are built once and cached in function
 * statics, so every test asking for the same picture size gets the same packets. Metadata comes
 * either from SetMetadata or from per-test lambdas that fill MuxContext. Several tests also pass
 * the result to ExpectReadsBack or ReadTag.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <memory>

#include "Mp4BoxReader.h"
#include "WriterChecks.h"
#include "WriterFixtures.h"
#include "tests/support/TestEnv.h"

using namespace mvx::test;

namespace {

// Holds no zero byte, so appending it as a C string keeps all twelve bytes.
const char kUuidTail[] = "\x21\xD2\x4F\xCE\xBB\x88\x69\x5C\xFA\xC9\xC7\x40";
// Built with an explicit length of 12 because it contains a zero byte, which a plain C-string
// conversion would cut off there.
const std::string kKddiTail("\xA8\x8C\x11\xD4\x81\x97\x00\x90\x27\x08\x77\x03", 12);

const EncodedStream& Aac()
{
    // Built on first call and shared by every later test, so expectations are checked against the
    // same packets that were written.
    static const std::unique_ptr<EncodedStream> s(new EncodedStream(MakeAac(48000, 2, 20)));
    return *s;
}

const EncodedStream& Amr()
{
    static const std::unique_ptr<EncodedStream> s(new EncodedStream(MakeAmr(20)));
    return *s;
}

// Keeps one ten-frame stream per (width, height). operator[] inserts an empty slot on the first
// lookup, and that slot is filled once. Streams live behind unique_ptr in a std::map, so
// references handed out earlier stay valid as new sizes are added.
const EncodedStream& Mpeg4(int w, int h)
{
    static std::map<std::pair<int, int>, std::unique_ptr<EncodedStream>> cache;
    auto& slot = cache[{w, h}];
    if (!slot)
        slot.reset(new EncodedStream(MakeMpeg4(w, h, 10, AVRational{1, 25})));
    return *slot;
}

void SetMetadata(mvx::MuxContext& c)
{
    c.title = "Title";
    c.author = "Author";
    c.copyright = "Rights";
    c.comment = "Comment";
}

// Turns ASCII into big-endian UTF-16 by putting a zero byte before each character, then appends a
// two-byte zero terminator: "ab" becomes 00 61 00 62 00 00, six bytes.
std::string Utf16(const std::string& ascii)
{
    std::string out;
    for (char ch : ascii) {
        out += '\0';
        out += ch;
    }
    return out + std::string(2, '\0');
}

} // namespace

TEST(MovDeviceBoxes, PspProfileCarriesTracksRatesAndTheTwoPictureSizes)
{
    TempDir dir;
    // 160x112 and 320x240 keep their own size in the profile, while 480x272 is recorded as
    // 320x240.
    const struct { int w, h, profW, profH; } cases[] = {{160, 112, 160, 112}, {320, 240, 320, 240}, {480, 272, 320, 240}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        const std::string path = dir / "p.mp4";
        const WriteResult r = WriteStreams(path, "psp", {&Mpeg4(c.w, c.h), &Aac()}, [](mvx::MuxContext& m) {
            m.video_bit_rate = 768000;
            m.audio_bit_rate = 128000;
        });
        ASSERT_EQ(r.header, 0);
        const Mp4Box root = ParseFile(path);
        const Mp4Box* uuid = root.Find("uuid");
        ASSERT_NE(uuid, nullptr);
        // 148 is the 8-byte header plus a 140-byte payload: the 16-byte uuid, 8 bytes ending in
        // the count 3, then FPRF (20), APRF (44) and VPRF (52), matching the slices below.
        ASSERT_EQ(uuid->size, 148u);
        const std::string& p = uuid->payload;
        EXPECT_EQ(p.substr(0, 16), std::string("PROF") + kUuidTail);
        EXPECT_EQ(BE32(p, 20), 3u);
        EXPECT_EQ(p.substr(24, 8), std::string("\0\0\0\x14" "FPRF", 8));
        const std::string aprf = p.substr(44, 44);
        EXPECT_EQ(aprf.substr(4, 4), "APRF");
        EXPECT_EQ(BE32(aprf, 12), 2u);           // audio track id
        EXPECT_EQ(aprf.substr(16, 4), "mp4a");
        EXPECT_EQ(BE32(aprf, 20), 0x20Fu);
        // 128 is audio_bit_rate 128000 divided by 1000, and it appears in two fields.
        EXPECT_EQ(BE32(aprf, 28), 128u);
        EXPECT_EQ(BE32(aprf, 32), 128u);
        EXPECT_EQ(BE32(aprf, 36), 48000u);
        EXPECT_EQ(BE32(aprf, 40), 2u);
        const std::string vprf = p.substr(88, 52);
        EXPECT_EQ(vprf.substr(4, 4), "VPRF");
        EXPECT_EQ(BE32(vprf, 12), 1u);           // video track id
        EXPECT_EQ(vprf.substr(16, 4), "mp4v");
        EXPECT_EQ(BE16(vprf, 22), 0x0103);
        // 768 is video_bit_rate 768000 divided by 1000.
        EXPECT_EQ(BE32(vprf, 28), 768u);
        EXPECT_EQ(BE32(vprf, 36), 25u * 65536);  // frame rate 16.16
        // The profile's picture size, which differs from the stream size only in the 480x272 case.
        EXPECT_EQ(BE16(vprf, 44), c.profW);
        EXPECT_EQ(BE16(vprf, 46), c.profH);
        EXPECT_EQ(BE32(vprf, 48), 0x00010001u);

        // Every track has its edit list and ends with the PSP track box.
        for (const Mp4Box* trak : root.Find("moov")->All("trak")) {
            EXPECT_EQ(trak->ChildTypes(), (std::vector<std::string>{"tkhd", "edts", "mdia", "uuid"}));
            EXPECT_EQ(trak->Find("uuid")->size, 52u);
            EXPECT_EQ(trak->Find("uuid")->payload.substr(0, 16), std::string("USMT") + kUuidTail);
        }
        ExpectReadsBack(path, {&Mpeg4(c.w, c.h), &Aac()}, {3600, 1024});
    }
}

TEST(MovDeviceBoxes, PspRefusesWrongStreamSetsAndPictureSizes)
{
    TempDir dir;
    // 320x240 (exactly 76800 pixels) and 480x272 are accepted; 480x360 and 400x240 (96000 pixels)
    // are refused.
    const struct { int w, h; bool ok; } sizes[] = {{320, 240, true}, {480, 272, true}, {480, 360, false}, {400, 240, false}};
    for (const auto& s : sizes) {
        LogCapture log;
        const WriteResult r = WriteStreams(dir / "s.mp4", "psp", {&Mpeg4(s.w, s.h), &Aac()});
        EXPECT_EQ(r.header, s.ok ? 0 : -1) << s.w << "x" << s.h;
        // A refused size must make the header return -1 and log this exact line, and an accepted
        // size must not log it.
        EXPECT_EQ(log.Text().find("error: PSP mode need width*height < 76800 or must be 480x272\n") != std::string::npos, !s.ok);
    }
    const std::vector<std::vector<const EncodedStream*>> sets = {
        {&Mpeg4(320, 240)}, {&Aac(), &Aac()}, {&Mpeg4(320, 240), &Aac(), &Aac()}};
    for (const auto& set : sets) {
        LogCapture log;
        EXPECT_EQ(WriteStreams(dir / "t.mp4", "psp", set).header, -1);
        EXPECT_NE(log.Text().find("PSP mode need one video and one audio stream\n"), std::string::npos);
    }
}

TEST(MovDeviceBoxes, PspMetadataBoxOnlyWithMetadataAndTextsNeverPast256Units)
{
    TempDir dir;
    const std::string plain = dir / "plain.mp4";
    ASSERT_EQ(WriteStreams(plain, "psp", {&Mpeg4(320, 240), &Aac()}).trailer, 0);
    const Mp4Box plainRoot = ParseFile(plain);
    // With neither title nor timestamp, moov holds only mvhd and the two tracks, with no trailing
    // metadata uuid box.
    EXPECT_EQ(plainRoot.Find("moov")->ChildTypes(), (std::vector<std::string>{"mvhd", "trak", "trak"}));

    const int64_t stamp = 1700000000;
    // A short title and a 400-character one, the latter to check that the text is cut at 255
    // characters.
    for (const std::string& title : {std::string("Clip"), std::string(400, 'x')}) {
        const std::string path = dir / "meta.mp4";
        ASSERT_EQ(WriteStreams(path, "psp", {&Mpeg4(320, 240), &Aac()}, [&](mvx::MuxContext& m) {
            m.title = title;
            m.timestamp = stamp;
        }).trailer, 0);
        const Mp4Box root = ParseFile(path);
        const Mp4Box* moov = root.Find("moov");
        ASSERT_EQ(moov->children.back().type, "uuid");
        const Mp4Box& uuid = moov->children.back();
        const std::string& p = uuid.payload;
        EXPECT_EQ(p.substr(0, 16), std::string("USMT") + kUuidTail);
        // The size word at offset 16 counts the box without its 8-byte header and 16-byte uuid,
        // hence uuid.size - 24.
        EXPECT_EQ(BE32(p, 16), uuid.size - 24);
        EXPECT_EQ(p.substr(20, 4), "MTDT");
        EXPECT_EQ(BE16(p, 24), 4);
        // Walk the four entries: sizes, types, languages.
        size_t at = 26;
        const struct { uint32_t type; uint16_t lang, enc; } entries[] = {
            {11, 0x55C4, 0}, {4, 0x15C7, 1}, {1, 0x2A0E, 1}, {3, 0x55C4, 1}};
        std::vector<std::string> texts;
        for (const auto& e : entries) {
            const uint16_t size = BE16(p, at);
            EXPECT_EQ(BE32(p, at + 2), e.type);
            EXPECT_EQ(BE16(p, at + 6), e.lang);
            EXPECT_EQ(BE16(p, at + 8), e.enc);
            texts.push_back(p.substr(at + 10, size - 10));
            // The largest entry is 256 UTF-16 units, counting the terminator.
            EXPECT_LE(size, 10 + 2 * 256);
            at += size;
        }
        EXPECT_EQ(at, p.size());
        // The first entry, with encoding 0, carries two raw bytes rather than UTF-16 text.
        EXPECT_EQ(texts[0], std::string("\x02\x1C", 2));
        EXPECT_EQ(texts[1], Utf16("kovex2.0.11.1110"));
        if (title.size() < 255) {
            EXPECT_EQ(texts[2], Utf16(title));
        } else {
            // 255 characters at two bytes each plus the two-byte terminator give 512 bytes.
            EXPECT_EQ(texts[2].size(), 512u);
            EXPECT_EQ(texts[2], Utf16(title.substr(0, 255)));
        }
        char date[32];
        // The date entry is the timestamp in local time, so the expected text is built with the
        // same localtime_r and format, which keeps the test independent of the machine's time
        // zone.
        const time_t t = stamp;
        struct tm tmv {};
        localtime_r(&t, &tmv);
        strftime(date, sizeof date, "%Y/%m/%d %H:%M:%S", &tmv);
        EXPECT_EQ(texts[3], Utf16(date));
    }
}

TEST(MovDeviceBoxes, KddiPropertyBoxOnlyWithMetadataAndCpgdAlways)
{
    TempDir dir;
    const std::string plain = dir / "plain.3g2";
    ASSERT_EQ(WriteStreams(plain, "kddi", {&Mpeg4(176, 144), &Amr()}).trailer, 0);
    const Mp4Box plainRoot = ParseFile(plain);
    // Without metadata, the only top-level uuid box is cpgd, 44 bytes: the 8-byte header, "cpgd"
    // and the 12-byte tail, then 20 zero bytes.
    ASSERT_EQ(plainRoot.All("uuid").size(), 1u);
    const Mp4Box* cpgd = plainRoot.Find("uuid");
    EXPECT_EQ(cpgd->size, 44u);
    EXPECT_EQ(cpgd->payload, "cpgd" + kKddiTail + std::string(20, '\0'));

    const std::string meta = dir / "meta.3g2";
    ASSERT_EQ(WriteStreams(meta, "kddi", {&Mpeg4(176, 144), &Amr()}, SetMetadata).trailer, 0);
    const Mp4Box root = ParseFile(meta);
    // With metadata, a prop uuid box is written before cpgd, both ahead of mdat, and moov comes
    // after the media data.
    EXPECT_EQ(root.ChildTypes(), (std::vector<std::string>{"ftyp", "uuid", "uuid", "mdat", "moov"}));
    const Mp4Box& prop = root.children[1];
    // 76 is the fixed part: the 8-byte header, 20 bytes of tag, tail and zero padding, 9 bytes of
    // size, type and terminator for each of the four texts, and the 12-byte vrsn entry. Adding the
    // text lengths 5, 6, 6 and 7 gives 100.
    EXPECT_EQ(prop.size, 76u + 5 + 6 + 6 + 7);
    // Each entry's 32-bit size counts itself, its type and a trailing zero, so "Title" gives 4 + 4
    // + 5 + 1 = 14.
    const std::string expected = "prop" + kKddiTail + std::string(4, '\0') +
                                 std::string("\0\0\0\x0E" "titlTitle\0", 14) +
                                 std::string("\0\0\0\x0F" "athrAuthor\0", 15) +
                                 std::string("\0\0\0\x0F" "rghtRights\0", 15) +
                                 std::string("\0\0\0\x10" "memoComment\0", 16) +
                                 std::string("\0\0\0\x0C" "vrsn\x03\x7C\x53\x75", 12);
    EXPECT_EQ(prop.payload, expected);
    EXPECT_EQ(root.children[2].payload.substr(0, 4), "cpgd");
}

TEST(MovDeviceBoxes, DocomoBoxFollowsTheMovieHeader)
{
    TempDir dir;
    const std::string path = dir / "d.3gp";
    ASSERT_EQ(WriteStreams(path, "docomo", {&Mpeg4(176, 144), &Amr()}).trailer, 0);
    const Mp4Box root = ParseFile(path);
    const Mp4Box* moov = root.Find("moov");
    // The drm box must sit right after mvhd, before the tracks, and no metadata is needed for it.
    EXPECT_EQ(moov->ChildTypes(), (std::vector<std::string>{"mvhd", "drm ", "trak", "trak", "udta"}));
    const Mp4Box* drm = moov->Find("drm ");
    EXPECT_EQ(drm->size, 18u);
    // 18 bytes are the 8-byte header plus a nested 10-byte dcmd box whose last two bytes are zero.
    EXPECT_EQ(drm->payload, std::string("\0\0\0\x0A" "dcmd\0\0", 10));
}

TEST(MovDeviceBoxes, IpodMetadataListOnlyWithMetadata)
{
    TempDir dir;
    const EncodedStream h264 = MakeH264(320, 240, 10, AVRational{1, 25});
    const std::string plain = dir / "plain.m4v";
    ASSERT_EQ(WriteStreams(plain, "ipod", {&h264, &Aac()}).trailer, 0);
    const Mp4Box plainRoot = ParseFile(plain);
    // Without metadata there is no meta box under udta.
    EXPECT_EQ(plainRoot.Find("moov/udta/meta"), nullptr);
    EXPECT_NE(plainRoot.Find("moov")->size, 0u);  // patched as usual

    const std::string path = dir / "meta.m4v";
    ASSERT_EQ(WriteStreams(path, "ipod", {&h264, &Aac()}, [](mvx::MuxContext& m) {
        m.title = "Song";
        m.author = "Band";
        m.album = "Record";
        m.year = 2007;
        m.comment = "Note";
        m.genre = "Pop";
        m.track = 7;
    }).trailer, 0);
    const Mp4Box root = ParseFile(path);
    EXPECT_EQ(root.Find("moov")->size, 0u);  // runs to the end of the file
    const Mp4Box* meta = root.Find("moov/udta/meta");
    ASSERT_NE(meta, nullptr);
    // hdlr must come before ilst, and at 34 bytes it carries no handler name text.
    EXPECT_EQ(meta->ChildTypes(), (std::vector<std::string>{"hdlr", "ilst"}));
    EXPECT_EQ(meta->Find("hdlr")->size, 34u);
    EXPECT_EQ(meta->Find("hdlr")->payload.substr(8, 8), "mdirappl");
    const Mp4Box* ilst = meta->Find("ilst");
    // The order of items is fixed. It includes the too item, which no MuxContext field sets; the
    // test expects the text "kovex2.0.11.1110" in it.
    EXPECT_EQ(ilst->ChildTypes(), (std::vector<std::string>{"\xA9nam", "\xA9" "ART", "\xA9wrt", "\xA9" "alb",
                                                            "\xA9" "day", "\xA9too", "\xA9" "cmt", "\xA9gen", "trkn"}));
    // Skips the first 8 bytes of the data payload; the first word there is the type, checked as 1
    // just below for text items.
    auto text = [&](const char* type) { return ilst->Find(std::string(type) + "/data")->payload.substr(8); };
    EXPECT_EQ(BE32(ilst->Find("\xA9nam/data")->payload, 0), 1u);
    EXPECT_EQ(text("\xA9nam"), "Song");
    EXPECT_EQ(text("\xA9wrt"), "Band");
    EXPECT_EQ(text("\xA9" "day"), "2007");
    EXPECT_EQ(text("\xA9too"), "kovex2.0.11.1110");
    // The track number 7 is the only nonzero byte in the 16-byte payload, at offset 11.
    EXPECT_EQ(ilst->Find("trkn/data")->payload, std::string("\0\0\0\0\0\0\0\0\0\0\0\x07\0\0\0\0", 16));
    EXPECT_EQ(ReadTag(path, "title"), "Song");
    EXPECT_EQ(ReadTag(path, "album"), "Record");
    ExpectReadsBack(path, {&h264, &Aac()}, {3600, 1024});
}

TEST(MovDeviceBoxes, UserDataItemsNameTheAuthorAsAuthor)
{
    TempDir dir;
    const std::string path = dir / "u.mp4";
    ASSERT_EQ(WriteStreams(path, "mp4", {&Mpeg4(176, 144), &Aac()}, SetMetadata).trailer, 0);
    const Mp4Box root = ParseFile(path);
    const Mp4Box* udta = root.Find("moov/udta");
    // The author goes into an aut item. With no year set, ReadTag finds no date.
    EXPECT_EQ(udta->ChildTypes(), (std::vector<std::string>{"\xA9req", "\xA9" "enc", "\xA9nam", "\xA9" "aut", "\xA9" "des"}));
    // The payload is a 16-bit text length (6), then a 16-bit field, then the text with no
    // terminator.
    EXPECT_EQ(udta->Find("\xA9" "aut")->payload, std::string("\0\x06\0\x0B" "Author", 10));
    EXPECT_EQ(ReadTag(path, "title"), "Title");
    EXPECT_EQ(ReadTag(path, "date"), "");

    // Bit-exact output leaves the encoder name out.
    ASSERT_EQ(WriteStreams(path, "mp4", {&Mpeg4(176, 144)}, [](mvx::MuxContext& m) {
        m.streams[0].bitexact = true;
    }).trailer, 0);
    const Mp4Box exact = ParseFile(path);
    EXPECT_EQ(exact.Find("moov/udta")->ChildTypes(), (std::vector<std::string>{"\xA9req"}));
}

TEST(MovDeviceBoxes, TrackWidthCarriesTheAspectRatioExceptOnIpod)
{
    TempDir dir;
    EncodedStream wide = MakeMpeg4(320, 240, 5, AVRational{1, 25});
    wide.par->sample_aspect_ratio = AVRational{4, 3};
    // In "mp4" the width is scaled by the 4/3 aspect in 16.16 with rounding: (320*65536*4 + 1) / 3
    // = 27962027. "ipod" keeps 320*65536 = 20971520.
    for (const auto& c : {std::make_pair("mp4", (320u * 65536 * 4 + 1) / 3), std::make_pair("ipod", 320u * 65536)}) {
        const std::string path = dir / "w.mp4";
        ASSERT_EQ(WriteStreams(path, c.first, {&wide}).trailer, 0);
        const Mp4Box root = ParseFile(path);
        const Mp4Box* tkhd = root.Find("moov/trak/tkhd");
        ASSERT_EQ(tkhd->size, 92u);
        // Bytes 76 and 80 of the tkhd payload hold width and height in 16.16, and only the width
        // reflects the aspect ratio.
        EXPECT_EQ(BE32(tkhd->payload, 76), c.second) << c.first;
        EXPECT_EQ(BE32(tkhd->payload, 80), 240u * 65536);
    }
}
