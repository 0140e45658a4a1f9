// The queue's probe of a DVD title set, added by its IFO file.
#include "frame/ChildProbe.h"
#include "frame/GetAVFileInfo.h"
#include "frame/MediaItemData.h"
#include "medialib/DiscAccessLibrary.h"
#include "medialib/MediaOpen.h"
#include "medialib/DiscAccessHelper/DiscAccessHelper.h"
#include "tests/support/DvdFixture.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TitleSetEditor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <sys/stat.h>

namespace {

using namespace mvx::test;

class TitleSetProbe : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new TempDir;
        ASSERT_TRUE(MakeDvdTitleSet(s_dir->Path(), s_set));
    }
    static void TearDownTestSuite() { delete s_dir; }
    void SetUp() override { mvx::DiscAccessLibrary::SetFolder(BundleExecutableDir()); }

    static TempDir* s_dir;
    static DvdTitleSet s_set;
};

TempDir* TitleSetProbe::s_dir = nullptr;
DvdTitleSet TitleSetProbe::s_set;

TEST_F(TitleSetProbe, StreamsAndTheCellsPlaybackTimes)
{
    _QVOFileInfo info;
    ASSERT_TRUE(GetAVFileInfo(s_set.ifo, info));
    EXPECT_EQ(info.path, wxString(s_set.ifo));
    ASSERT_EQ(info.videoStreams.size(), 1u);
    ASSERT_EQ(info.audioStreams.size(), 1u);
    EXPECT_EQ(info.videoStreams[0].codec, "ifo_v");
    EXPECT_EQ(info.videoStreams[0].width, 720);
    EXPECT_EQ(info.videoStreams[0].height, 576);
    // A PAL title set with 48 kHz sound, shown at its own rates (it read at
    // 23.98 fps and 44.1 kHz).
    EXPECT_NEAR(info.videoStreams[0].frameRate, 25.0, 0.001);
    EXPECT_EQ(info.audioStreams[0].codec, "ifo_a");
    EXPECT_EQ(info.audioStreams[0].sampleRate, 48000);
    EXPECT_EQ(info.audioStreams[0].channels, 2);

    // The duration is the first chain's cells' playback times summed, as the
    // back end reads them from the IFO file while the title set is open.
    {
        mvx::InputContextPtr ic;
        ASSERT_EQ(mvx::av_open_input_file(ic, s_set.ifo, nullptr, 0, nullptr), 0);
        const DAH_PGC_INFO* chains = *mvx::DiscAccessLibrary::Get()->pgcInfo;
        ASSERT_TRUE(chains);
        double sum = 0;
        for (int c = 0; c < chains->pgcs[0].cell_count; ++c)
            sum += chains->pgcs[0].cells[c].duration;
        const double probed = info.hours * 3600.0 + info.minutes * 60.0 + info.seconds + info.microseconds / 1e6;
        EXPECT_NEAR(probed, sum, 1.0 / 25);
        EXPECT_NEAR(probed, 4.0, 0.1);
    }

    MediaItemData item(wxString(s_set.ifo));
    EXPECT_TRUE(item.Probe());
    EXPECT_EQ(item.duration, 4);
}

TEST_F(TitleSetProbe, DamagedTitleSetIsUnusableAndTheApplicationLives)
{
    // libdvdread wrote through a null pointer reading a chain table that
    // claims 200 chains (here in both copies of the title set's
    // information), and the probe took the application with it; then its
    // probe process, when the table was in the backup copy that the library
    // reads in place of an IFO file it refuses.
    for (const ChainTableDamage& c : kChainTableDamages) {
        SCOPED_TRACE(c.name);
        TempDir place;
        std::filesystem::copy(s_set.folder, place.Path(), std::filesystem::copy_options::recursive);
        ASSERT_TRUE(c.damage(place.Path()));
        MediaItemData item{wxString(place / "VTS_01_0.IFO")};
        EXPECT_FALSE(item.Probe());
        EXPECT_EQ(item.state, ITEM_UNUSABLE);
        EXPECT_EQ(item.duration, 0);
        EXPECT_TRUE(item.problem.Contains(c.says)) << item.problem;
        EXPECT_FALSE(item.MayPreview());
    }
}

TEST_F(TitleSetProbe, ADamagedIfoFileIsReadFromItsSoundBackup)
{
    // The backup copy is there for an IFO file that cannot be read; a
    // damaged IFO file beside a sound backup was listed as unusable. The
    // probe reads the backup and finds what the clean title set holds.
    _QVOFileInfo clean;
    ASSERT_TRUE(GetAVFileInfo(s_set.ifo, clean));
    // Damage the library reads without a word but no picture comes of, and
    // an IFO file that is empty or no file (which the engine refused while
    // the preview played it from the backup) are read from the backup too.
    using Damage = bool (*)(TitleSetEditor&);
    const struct Case {
        const char* name;
        Damage damage;
    } cases[] = {
        {"chain table claims 200 chains", [](TitleSetEditor& e) { return e.Write16(e.ChainTable(), 200), e.Save(); }},
        {"VOBU map ends inside its header",
         [](TitleSetEditor& e) { return e.Write32(size_t(e.Read32(0xe4)) * 2048, 0), e.Save(); }},
        {"first chain has no cells", [](TitleSetEditor& e) { return e.Ifo()[e.Chain(0) + 3] = 0, e.Save(); }},
        {"cell list at offset 1", [](TitleSetEditor& e) { return e.Write16(e.Chain(0) + 0xe8, 1), e.Save(); }},
        {"first cell starts at sector 0xFFFFFFFF",
         [](TitleSetEditor& e) { return e.SetCellSectors(0, 0, 0xFFFFFFFF, e.CellLastSector(0, 0)) && e.Save(); }},
        {"empty IFO file", [](TitleSetEditor& e) { return e.Ifo().clear(), e.Save(); }},
        {"IFO file is a named pipe",
         [](TitleSetEditor& e) {
             return std::filesystem::remove(e.IfoPath()) && mkfifo(e.IfoPath().c_str(), 0600) == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir place;
        std::filesystem::copy(s_set.folder, place.Path(), std::filesystem::copy_options::recursive);
        TitleSetEditor edit(place.Path());
        ASSERT_TRUE(edit.Loaded());
        ASSERT_TRUE(c.damage(edit));
        MediaItemData item{wxString(edit.IfoPath())};
        EXPECT_TRUE(item.Probe()) << item.problem;
        EXPECT_EQ(item.state, ITEM_IDLE);
        const _QVOFileInfo& got = item.fileInfo;
        EXPECT_EQ(got.hours, clean.hours);
        EXPECT_EQ(got.minutes, clean.minutes);
        EXPECT_EQ(got.seconds, clean.seconds);
        EXPECT_EQ(got.microseconds, clean.microseconds);
        ASSERT_EQ(got.videoStreams.size(), clean.videoStreams.size());
        ASSERT_EQ(got.audioStreams.size(), clean.audioStreams.size());
        EXPECT_EQ(got.videoStreams[0].width, clean.videoStreams[0].width);
        EXPECT_EQ(got.videoStreams[0].height, clean.videoStreams[0].height);
        EXPECT_EQ(got.audioStreams[0].sampleRate, clean.audioStreams[0].sampleRate);
        EXPECT_EQ(got.audioStreams[0].channels, clean.audioStreams[0].channels);
    }
}

TEST_F(TitleSetProbe, TheDiscsMenuFileNamesTheTitleSetsBesideIt)
{
    // The first file a disc's folder shows holds none of its titles: the
    // reason says which files do (those with VOB files).
    TempDir place;
    std::filesystem::copy(s_set.folder, place.Path(), std::filesystem::copy_options::recursive);
    // A title set without VOB files is no place to send the user.
    ASSERT_TRUE(WriteFile(place / "VTS_03_0.IFO", ReadFile(s_set.ifo)));
    const struct Case {
        const char* name;
        std::function<void()> change;
        const char* says;
    } cases[] = {
        {"two title sets", [] {}, "VTS_01_0.IFO and VTS_02_0.IFO"},
        {"one title set",
         [&] { std::filesystem::remove(place / "VTS_02_1.VOB"); },
         "the disc's titles are in VTS_01_0.IFO beside it"},
        {"none", [&] { std::filesystem::remove(place / "VTS_01_1.VOB"); }, "no title set with VOB files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        MediaItemData item{wxString(place / "VIDEO_TS.IFO")};
        EXPECT_FALSE(item.Probe());
        EXPECT_EQ(item.state, ITEM_UNUSABLE);
        EXPECT_TRUE(item.problem.Contains("VIDEO_TS.IFO is the disc's menu file, not a title set")) << item.problem;
        EXPECT_TRUE(item.problem.Contains(c.says)) << item.problem;
        EXPECT_FALSE(item.problem.Contains("no VOB files")) << item.problem;
        EXPECT_FALSE(item.problem.Contains("VTS_03")) << item.problem;
    }
}

TEST_F(TitleSetProbe, AnotherTitleSetIsProbedWhileOneIsOpen)
{
    // One title set is open per process; while the preview holds one, an
    // added title set was marked unusable for good.
    mvx::InputContextPtr open;
    ASSERT_EQ(mvx::av_open_input_file(open, s_set.ifo, nullptr, 0, nullptr), 0);
    MediaItemData other(wxString(s_set.lateSoundIfo));
    EXPECT_TRUE(other.Probe()) << other.problem;
    EXPECT_EQ(other.state, ITEM_IDLE);
    EXPECT_GE(other.duration, 5);
    MediaItemData same(wxString(s_set.ifo));
    EXPECT_TRUE(same.Probe()) << same.problem;
    EXPECT_EQ(same.duration, 4);
}

// A stand-in probe program: a shell script doing `body`.
std::string ProbeScript(const TempDir& dir, const std::string& name, const std::string& body)
{
    const std::string path = dir / name;
    EXPECT_TRUE(WriteFile(path, "#!/bin/sh\n" + body + "\n"));
    chmod(path.c_str(), 0755);
    return path;
}

TEST(ChildProbe, WhateverTheProgramDoesThisProcessGoesOn)
{
    TempDir dir;
    const struct {
        std::string body;
        const char* says;
    } cases[] = {
        {"kill -SEGV $$", "broke down (signal 11)"},
        {"kill -ABRT $$", "broke down (signal 6)"},
        {"exec sleep 600", "longer than 1 seconds"},
        {"echo 'the title set cannot be read' >&2; exit 0", "the title set cannot be read"},
        {"printf 'probe 1\\nduration 0 0 4 0\\n'", "gave no answer"},
        {"printf 'probe 0\\nbitrate 0\\nend\\n'; echo 'DiscAccessHelper: no cells' >&2", "no cells"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string program = ProbeScript(dir, "probe" + std::to_string(n++), c.body);
        _QVOFileInfo info;
        wxString failure;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(mvx::ProbeInChild(program, "/some/VTS_01_0.IFO", 1000, info, failure)) << c.body;
        EXPECT_TRUE(failure.Contains(c.says)) << c.body << ": " << failure;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << c.body;
        EXPECT_TRUE(info.videoStreams.empty());
    }
    _QVOFileInfo info;
    wxString failure;
    EXPECT_FALSE(mvx::ProbeInChild(dir / "none", "/some/VTS_01_0.IFO", 1000, info, failure));
    EXPECT_TRUE(failure.Contains("cannot be started")) << failure;
    // A whole record is taken as it is.
    const std::string good = ProbeScript(
        dir, "good", "printf 'probe 1\\nduration 0 1 2 5\\nbitrate -1\\naudio 2 1536000 48000 ifo_a\\nend\\n'");
    ASSERT_TRUE(mvx::ProbeInChild(good, "/x.ifo", 5000, info, failure)) << failure;
    EXPECT_EQ(info.minutes, 1);
    EXPECT_EQ(info.seconds, 2);
    ASSERT_EQ(info.audioStreams.size(), 1u);
    EXPECT_EQ(info.audioStreams[0].sampleRate, 48000);
}

} // namespace
