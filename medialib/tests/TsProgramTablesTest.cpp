// A transport stream's own program tables, read stretch by stretch from
// recordings the generator makes and `cat` joins: a recording that carries
// its sound on the packet number the one before carried its pictures on
// begins a stretch where its tables begin; a damaged table begins none.
#include "medialib/FileSource.h"
#include "medialib/TsProgramTables.h"
#include "tests/fixtures/FixtureGen.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace mvx {
namespace {

constexpr int kPictures = 0x100, kSound = 0x101;
constexpr int64_t kPacket = 188;

using Kinds = std::vector<std::pair<int, TsStreamKind>>;

bool Read(const std::string& path, std::vector<TsTableStretch>& stretches)
{
    const std::unique_ptr<FileSource> file = FileSource::Open(path, 0);
    return file && ReadTsTables(file->Io(), nullptr, stretches);
}

std::vector<char> Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TsProgramTables, ARecordingThatNamesItsStreamsAnewBeginsAStretchWhereItsTablesBegin)
{
    test::TempDir dir;
    const std::string both = dir / "both.ts", sound = dir / "sound.ts", joined = dir / "joined.ts";
    ASSERT_TRUE(test::MakeFixture("ts", both, {"-t", "2", "-s", "160x120"}));
    ASSERT_TRUE(test::MakeFixture("ts", sound, {"-t", "2", "-vn", "-apid", std::to_string(kPictures)}));
    {
        std::ofstream out(joined, std::ios::binary);
        for (const std::string& part : {both, sound, both})
            out << std::ifstream(part, std::ios::binary).rdbuf();
    }
    const int64_t first = static_cast<int64_t>(std::filesystem::file_size(both));
    const int64_t second = first + static_cast<int64_t>(std::filesystem::file_size(sound));
    std::vector<TsTableStretch> s;
    ASSERT_TRUE(Read(joined, s));
    ASSERT_EQ(s.size(), 3u);
    const Kinds pictures = {{kPictures, TsStreamKind::Video}, {kSound, TsStreamKind::Audio}};
    EXPECT_EQ(s[0].kinds, pictures);
    EXPECT_EQ(s[1].kinds, (Kinds{{kPictures, TsStreamKind::Audio}}));
    EXPECT_EQ(s[2].kinds, pictures);
    // Each stretch begins at its recording's association table, within the
    // few packets of tables each recording starts with.
    EXPECT_GE(s[1].byte, first);
    EXPECT_LT(s[1].byte, first + 4 * kPacket);
    EXPECT_EQ(s[1].byte % kPacket, 0);
    EXPECT_GE(s[2].byte, second);
    EXPECT_LT(s[2].byte, second + 4 * kPacket);
}

TEST(TsProgramTables, ADamagedTableOrLostStepBeginsNoStretch)
{
    test::TempDir dir;
    const std::string clip = dir / "clip.ts", damaged = dir / "damaged.ts";
    ASSERT_TRUE(test::MakeFixture("ts", clip, {"-t", "3", "-s", "160x120"}));
    std::vector<char> bytes = Bytes(clip);
    ASSERT_GT(bytes.size(), 100 * size_t(kPacket));
    // Every program table past the first second names its pictures' packet
    // number as sound (its check sum no longer holds), and a few bytes are
    // cut out of the middle, so that the packets that follow lie off step.
    std::vector<TsTableStretch> clean;
    ASSERT_TRUE(Read(clip, clean));
    ASSERT_EQ(clean.size(), 1u);
    int changed = 0;
    for (size_t at = bytes.size() / 3 / kPacket * kPacket; at + kPacket <= bytes.size(); at += kPacket) {
        const auto* p = reinterpret_cast<const uint8_t*>(&bytes[at]);
        const int pid = ((p[1] & 0x1F) << 8) | p[2];
        if (p[0] != 0x47 || !(p[1] & 0x40) || pid == 0 || pid == kPictures || pid == kSound)
            continue;
        const size_t section = at + 5 + static_cast<uint8_t>(bytes[at + 4]);
        if (static_cast<uint8_t>(bytes[section]) != 0x02)
            continue;  // not a program table
        // The first stream's type: 0x02 (MPEG-2 pictures) becomes 0x03.
        const size_t info = ((static_cast<uint8_t>(bytes[section + 10]) & 0x0F) << 8) | static_cast<uint8_t>(bytes[section + 11]);
        bytes[section + 12 + info] = 0x03;
        ++changed;
    }
    ASSERT_GT(changed, 0);
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2),
                bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2 + 7));
    std::ofstream(damaged, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::vector<TsTableStretch> s;
    ASSERT_TRUE(Read(damaged, s));
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].kinds, clean[0].kinds);
}

} // namespace
} // namespace mvx
