// The parts found in real files the generator makes: many recordings that
// share their start clock in a file too large to be read through at once, a
// recording whose sound comes on another packet number, a video elementary
// stream that carries no times. The length found is the file's own, and a
// large file is read through at most once; a plain one only at places.
#include "medialib/MediaOpen.h"
#include "medialib/PartFinder.h"
#include "tests/fixtures/FixtureGen.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace mvx {
namespace {

struct Found {
    PartTable table;
    int64_t bytesRead = 0;  // by the finder
    int64_t size = 0;
    int64_t contextLength = 0;
    int64_t contextBitRate = 0;
};

bool Find(const std::string& path, Found& found)
{
    InputContextPtr ic;
    if (av_open_input_file(ic, path, nullptr, 0, nullptr) < 0 || avformat_find_stream_info(ic.get(), nullptr) < 0)
        return false;
    const int64_t before = ic->pb->bytes_read;
    found.table = FindParts(ic.get());
    found.bytesRead = ic->pb->bytes_read - before;
    found.size = avio_size(ic->pb);
    found.contextLength = ic->duration;
    found.contextBitRate = ic->bit_rate;
    return true;
}

// `clip` put end to end `times` times over in `out`, as `cat` does.
bool Repeat(const std::string& clip, const std::string& out, int times)
{
    std::ofstream all(out, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < times; ++i)
        all << std::ifstream(clip, std::ios::binary).rdbuf();
    return all.good();
}

TEST(PartFinder, EveryPartOfALargeFileOfRecordingsSharingTheirClockIsFound)
{
    // 1.5 s asked makes 38 pictures, 1.52 s; the file is far over the size
    // read through at once.
    for (const char* kind : {"ts", "mpg"}) {
        SCOPED_TRACE(kind);
        test::TempDir dir;
        const std::string clip = dir / (std::string("clip.") + kind), joined = dir / (std::string("joined.") + kind);
        ASSERT_TRUE(test::MakeFixture(kind, clip, {"-t", "1.5", "-s", "160x120", "-marks"}));
        ASSERT_TRUE(Repeat(clip, joined, 100));
        Found f;
        ASSERT_TRUE(Find(joined, f));
        EXPECT_EQ(f.table.Parts().size(), 100u);
        EXPECT_NEAR(f.table.Length() / 1e6, 152, 0.1);
        EXPECT_EQ(f.contextLength, f.table.Length());
        // At most one pass, and the places read before it.
        EXPECT_LE(f.bytesRead, f.size + f.size / 5);
    }
}

TEST(PartFinder, ALargePlainFileIsReadAtPlacesOnly)
{
    test::TempDir dir;
    const std::string plain = dir / "plain.ts";
    ASSERT_TRUE(test::MakeFixture("ts", plain, {"-t", "120", "-marks"}));
    Found f;
    ASSERT_TRUE(Find(plain, f));
    ASSERT_EQ(f.table.Parts().size(), 1u);
    EXPECT_NEAR(f.table.Length() / 1e6, 120, 0.1);
    EXPECT_LT(f.bytesRead, f.size / 2);
}

TEST(PartFinder, ARecordingWithItsSoundOnAnotherPacketNumberIsAPart)
{
    // The middle recording's sound: the demuxer adds it as a stream of its
    // own only when it meets it, past the streams it found at the start and
    // the end of the file (under AddressSanitizer, the finder's counts per
    // stream were written past their end there).
    test::TempDir dir;
    const std::vector<std::string> small = {"-s", "160x120"};
    const auto part = [&](const char* seconds, std::vector<std::string> more) {
        more.insert(more.begin(), {"-t", seconds});
        more.insert(more.end(), small.begin(), small.end());
        return more;
    };
    const std::string joined = dir / "joined.ts";
    ASSERT_TRUE(test::JoinFixtures("ts", joined, {part("40", {}), part("3", {"-apid", "512"}), part("40", {})}));
    Found f;
    ASSERT_TRUE(Find(joined, f));
    ASSERT_EQ(f.table.Parts().size(), 3u);
    EXPECT_NEAR(f.table.Length() / 1e6, 83, 0.1);
}

TEST(PartFinder, AVideoElementaryStreamIsAsLongAsItsPictures)
{
    // 163 pictures at 30 a second; the stream's header gives a bit rate far
    // above what they take.
    test::TempDir dir;
    const std::string es = dir / "pictures.m1v";
    ASSERT_TRUE(test::MakeFixture("m1v", es, {"-t", "5.43", "-r", "30", "-s", "160x120"}));
    Found f;
    ASSERT_TRUE(Find(es, f));
    EXPECT_NEAR(f.contextLength / 1e6, 163 / 30.0, 0.05);
    EXPECT_NEAR(f.table.Length() / 1e6, 163 / 30.0, 0.05);
}

TEST(PartFinder, ABitRateToldFromDamagedTimesIsToldAgainFromTheLength)
{
    // Damaged times make the library take the file for hours long and its
    // bit rate for a small share of what it is; a conversion sized by that
    // rate comes out far poorer than the source.
    test::TempDir dir;
    const std::string damaged = dir / "damaged.ts";
    ASSERT_TRUE(test::MakeFixture("ts", damaged, {"-t", "60", "-s", "160x120", "-damage", "3"}));
    Found f;
    ASSERT_TRUE(Find(damaged, f));
    ASSERT_NEAR(f.table.Length() / 1e6, 60, 0.1);
    const double fromLength = f.size * 8.0 / 60;
    EXPECT_NEAR(f.contextBitRate, fromLength, 0.02 * fromLength);
}

} // namespace
} // namespace mvx
