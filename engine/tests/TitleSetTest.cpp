// The engine converts a DVD title set, opened by its IFO file, like any input.
#include "engine/tests/KovexProcess.h"
#include "engine/tests/MediaProbe.h"
#include "engine/tests/PictureGrab.h"
#include "engine/tests/SyncProbe.h"

#include "tests/support/DvdFixture.h"
#include "tests/support/PatternIndex.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TitleSetEditor.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

using namespace mvx::test;

namespace {

class TitleSetConversion : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new TempDir;
        ASSERT_TRUE(MakeDvdTitleSet(s_dir->Path(), s_set));
    }
    static void TearDownTestSuite() { delete s_dir; }
    // A copy of the title set's folder under `name`, for tests that change it.
    static std::string CopySet(const std::string& name)
    {
        const std::string to = *s_dir / name;
        std::filesystem::remove_all(to);
        std::filesystem::copy(s_set.folder, to, std::filesystem::copy_options::recursive);
        return to;
    }
    static TempDir* s_dir;
    static DvdTitleSet s_set;
};

TempDir* TitleSetConversion::s_dir = nullptr;
DvdTitleSet TitleSetConversion::s_set;

TEST_F(TitleSetConversion, ConvertsToMp4WithTheChainsDurationAndPictureSize)
{
    const std::string target = *s_dir / "title.mp4";
    const KovexResult r = RunKovex({"-@", "-y", "-ifo", "-t", "0.00", "-i", s_set.ifo, "-r", "25", target});
    ASSERT_EQ(r.exitCode, 0) << r.ErrText();
    const ProbedMedia m = ProbeMedia(target);
    ASSERT_TRUE(m.opened);
    const ProbedStream* v = m.Find("video");
    const ProbedStream* a = m.Find("audio");
    ASSERT_NE(v, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(v->width, 720);
    EXPECT_EQ(v->height, 576);
    // The first chain: the 4-second clip (its cells' playback times sum to
    // a frame or so more).
    EXPECT_NEAR(v->seconds, 4.0, 0.1);
    EXPECT_NEAR(a->seconds, 4.0, 0.1);
}

TEST_F(TitleSetConversion, KeepsItsOwnRatesWhenTheProfileGivesNone)
{
    // Read at 23.98 fps and 44.1 kHz, a PAL title lost one picture in twenty.
    const std::string target = *s_dir / "own.mp4";
    const KovexResult r = RunKovex({"-@", "-y", "-i", s_set.ifo, target});
    ASSERT_EQ(r.exitCode, 0) << r.ErrText();
    const ProbedMedia m = ProbeMedia(target);
    const ProbedStream* v = m.Find("video");
    const ProbedStream* a = m.Find("audio");
    ASSERT_NE(v, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(v->frameRate, 25.0, 0.01);
    EXPECT_NEAR(v->packets, 100, 2);
    EXPECT_EQ(a->sampleRate, 48000);
}

// The test pattern's picture number shown at `seconds` of a converted file.
int PictureNumberAt(const std::string& path, double seconds)
{
    const Picture p = GrabPicture(path, seconds);
    return p.Valid() ? PatternPictureIndex(p.y.data(), p.width, p.height, p.width, 720, 576) : -1;
}

struct StartPoint {
    double start;   // negative: counted back from the end of the pictures
    double length;  // 0: to the end
};

// Converts `input` whole and from each start point into `dir`: a start shows
// the picture the whole shows at its time, the pictures after it follow in
// step, and picture and sound last what is left of them (or the length
// asked for).
void ExpectStartPoints(const std::string& input, const std::string& dir, std::initializer_list<StartPoint> starts)
{
    const std::string whole = dir + "/whole.mp4";
    const KovexResult all = RunKovex({"-@", "-y", "-i", input, whole});
    ASSERT_EQ(all.exitCode, 0) << all.ErrText();
    const ProbedMedia wholeMedia = ProbeMedia(whole);
    ASSERT_NE(wholeMedia.Find("video"), nullptr);
    ASSERT_NE(wholeMedia.Find("audio"), nullptr);
    const double pictures = wholeMedia.Find("video")->seconds;
    const double sound = wholeMedia.Find("audio")->seconds;
    for (const StartPoint& c : starts) {
        const double from = c.start < 0 ? pictures + c.start : c.start;
        char start[16], length[16];
        std::snprintf(start, sizeof start, "%.2f", from);
        std::snprintf(length, sizeof length, "%.2f", c.length);
        SCOPED_TRACE(start);
        const std::string target = dir + "/from.mp4";
        const KovexResult r = RunKovex({"-@", "-y", "-ss", start, "-t", length, "-i", input, target});
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        const ProbedMedia m = ProbeMedia(target);
        const ProbedStream* v = m.Find("video");
        const ProbedStream* a = m.Find("audio");
        ASSERT_NE(v, nullptr);
        ASSERT_NE(a, nullptr);
        const double left = c.length > 0 ? c.length : pictures - from;
        EXPECT_NEAR(v->seconds, left, 0.05);
        EXPECT_NEAR(a->seconds, c.length > 0 ? c.length : sound - from, 0.05);
        for (const double into : {0.0, 0.08, 0.2, 0.4}) {
            if (into < left) {
                EXPECT_NEAR(PictureNumberAt(target, into), PictureNumberAt(whole, from + into), 1) << into;
            }
        }
    }
}

TEST_F(TitleSetConversion, StartPointsShowThePictureOfTheirTime)
{
    // Decoding restarted inside a group of pictures at the start point's
    // sector: the first pictures came from the next group, 0.2 s ahead, and
    // a start 0.1 s before the end converted nothing.
    ExpectStartPoints(s_set.ifo, s_dir->Path(), {{1.30, 0}, {2.50, 1.00}, {3.62, 0}, {-0.10, 0}});
}

TEST(TitleSetVob, StartPointsInAVobReadAsAProgramStream)
{
    // A VOB file opened by itself is an MPEG-2 program stream: a seek into
    // it lands inside a group of pictures, and the pictures up to the next
    // group were lost, the first kept one shown in their place. Reading
    // starts at a key picture before the start point, and the pictures after
    // it follow one another, also those whose packets carry no time.
    TempDir dir;
    DvdTitleSet set;
    ASSERT_TRUE(MakeShapedDvdTitleSet(dir.Path(), DvdShape{false, 720, 576, "4:3", 4.0}, set));
    ExpectStartPoints(set.vob, dir.Path(), {{1.30, 0}, {2.74, 0}});
}

TEST_F(TitleSetConversion, OddPictureSizesConvertWholePictures)
{
    // Chroma planes of an odd-sized picture are half the size rounded up: a
    // rounded-down plane stopped the engine (width) or overran its buffer
    // and lost the picture (height).
    const struct { int width, height; } sizes[] = {{719, 576}, {720, 575}, {719, 575}};
    for (const auto& size : sizes) {
        const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
        SCOPED_TRACE(name);
        const std::string folder = CopySet(name);
        TitleSetEditor edit(folder);
        ASSERT_TRUE(edit.Loaded());
        ASSERT_GT(edit.SetPictureSize(size.width, size.height), 0);
        ASSERT_TRUE(edit.Save());
        const std::string target = *s_dir / (name + ".mp4");
        const KovexResult r = RunKovex({"-@", "-y", "-t", "0.00", "-i", edit.IfoPath(), "-r", "25", target});
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        const ProbedMedia m = ProbeMedia(target);
        const ProbedStream* v = m.Find("video");
        ASSERT_NE(v, nullptr);
        EXPECT_NEAR(v->seconds, 4.0, 0.1);
        EXPECT_NEAR(v->packets, 100, 2);
    }
}

TEST(TitleSetShapes, ConvertAtTheirOwnShapeAndRates)
{
    // Title sets of both standards and both shapes, and one of half width,
    // converted to MP4 with no rates or shape asked for: each keeps its
    // display shape, its own frame rate, every picture and its sample rate
    // (the shape came out 5:3 to 8:3, the rates 23.98 fps and 44.1 kHz).
    const struct Case {
        DvdShape shape;
        double aspect;
        double fps;
    } cases[] = {
        {{false, 720, 576, "4:3", 1.0}, 4.0 / 3, 25.0},
        {{false, 720, 576, "16:9", 1.0}, 16.0 / 9, 25.0},
        {{true, 720, 480, "4:3", 1.0}, 4.0 / 3, 30000.0 / 1001},
        {{true, 720, 480, "16:9", 1.0}, 16.0 / 9, 30000.0 / 1001},
        {{false, 352, 576, "4:3", 2.0}, 4.0 / 3, 25.0},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.shape.ntsc ? "NTSC " : "PAL ") + std::to_string(c.shape.width) + "x" +
                                 std::to_string(c.shape.height) + " " + c.shape.aspect;
        SCOPED_TRACE(name);
        TempDir dir;
        DvdTitleSet set;
        ASSERT_TRUE(MakeShapedDvdTitleSet(dir.Path(), c.shape, set));
        const std::string target = dir / "title.mp4";
        const KovexResult r = RunKovex({"-@", "-y", "-i", set.ifo, target});
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        const ProbedMedia m = ProbeMedia(target);
        const ProbedStream* v = m.Find("video");
        const ProbedStream* a = m.Find("audio");
        ASSERT_NE(v, nullptr);
        ASSERT_NE(a, nullptr);
        EXPECT_NEAR(v->aspect, c.aspect, 0.01);
        EXPECT_NEAR(v->frameRate, c.fps, 0.01);
        EXPECT_NEAR(v->packets, c.shape.seconds * c.fps, 1);
        EXPECT_NEAR(v->seconds, c.shape.seconds, 1 / c.fps + 0.001);
        EXPECT_EQ(a->sampleRate, 48000);
        EXPECT_NEAR(a->seconds, v->seconds, 0.05);
    }
}

// Runs the engine on a title set with a guard against hangs far beyond its
// seconds of work; the result has exitCode -1 and signal SIGKILL when the
// guard ended it.
KovexResult ConvertWithin(const std::string& ifo, const std::string& target, int guardMs = 120000)
{
    KovexProcess p;
    if (!p.Start({"-@", "-y", "-t", "0.00", "-i", ifo, "-r", "25", target}))
        return {};
    if (!p.WaitForEnd(guardMs))
        p.Signal(SIGKILL);
    return p.Wait();
}

TEST_F(TitleSetConversion, CellsThatClaimTooMuchEndWithWhatTheyHold)
{
    // Cells whose playback time claims far more than their pictures hold,
    // cells past the VOB's end and sector numbers past what 32 bits hold:
    // every run ends with what could be read (the chain holds 4 s: cells of
    // 1.2, 1.2 and 1.64 s).
    const struct Case {
        const char* name;
        std::function<bool(TitleSetEditor&)> edit;
        double atLeast;
    } cases[] = {
        {"last cell claims 30 minutes", [](TitleSetEditor& e) { return e.SetCellSeconds(0, 2, 1800); }, 3.9},
        {"middle cell claims 30 minutes", [](TitleSetEditor& e) { return e.SetCellSeconds(0, 1, 1800); }, 3.9},
        {"first cell claims 99:59:59", [](TitleSetEditor& e) { return e.SetCellSeconds(0, 0, 359999); }, 3.9},
        {"cell past the VOB's end, then a repeated cell",
         [](TitleSetEditor& e) {
             const uint32_t end = uint32_t(e.Vob().size() / 2048);
             return e.SetCellSectors(0, 1, end + 100, end + 200) && e.CopyCell(0, 0, 2);
         },
         1.1},
        {"middle cell at sectors 0x80000000..0xffffffff",
         [](TitleSetEditor& e) { return e.SetCellSectors(0, 1, 0x80000000u, 0xffffffffu); }, 2.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = CopySet("cells");
        TitleSetEditor edit(folder);
        ASSERT_TRUE(edit.Loaded());
        ASSERT_TRUE(c.edit(edit));
        ASSERT_TRUE(edit.Save());
        const std::string target = *s_dir / "cells.mp4";
        const KovexResult r = ConvertWithin(edit.IfoPath(), target);
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        const ProbedMedia m = ProbeMedia(target);
        const ProbedStream* v = m.Find("video");
        ASSERT_NE(v, nullptr);
        EXPECT_GE(v->seconds, c.atLeast);
        EXPECT_LE(v->seconds, 4.1);
    }
}

// A run that held a jump's length of silence in memory would pass this (the
// far jump alone is hours of sound).
#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's shadow memory and quarantine add a few hundred MB.
constexpr long kSoundJumpPeakKb = 1200 * 1024;
#else
constexpr long kSoundJumpPeakKb = 400 * 1024;
#endif

TEST(TitleSetSound, JumpsInTheSoundsTimesKeepTheLaterSound)
{
    // One sound packet's time moved far away, or every one from there on:
    // a break in the sound's times, not a stretch without sound to fill. The
    // sound goes on, every second's burst in it, and no run holds the
    // jump's length of silence in memory.
    TempDir dir;
    DvdTitleSet set;
    ASSERT_TRUE(MakeMarkedDvdTitleSet(dir.Path(), set));
    // Packet 40 plays at about 1.3 s.
    const struct { int count; double seconds; } jumps[] = {{1, 2000}, {1, 20000}, {1, -2000}, {-1, 2000}};
    for (const auto& jump : jumps) {
        SCOPED_TRACE(std::to_string(jump.count) + " moved by " + std::to_string(jump.seconds));
        const std::string folder = dir / "jump";
        std::filesystem::remove_all(folder);
        std::filesystem::copy(set.folder, folder);
        TitleSetEditor edit(folder);
        ASSERT_TRUE(edit.Loaded());
        ASSERT_GT(edit.ShiftSoundTime(40, jump.seconds, jump.count), 0);
        ASSERT_TRUE(edit.Save());
        const std::string target = dir / "jump.mp4";
        const KovexResult r = ConvertWithin(edit.IfoPath(), target);
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        EXPECT_LT(r.peakKb, kSoundJumpPeakKb);
        const SyncMarks m = MeasureSync(target);
        ASSERT_TRUE(m.audio.present);
        EXPECT_NEAR(m.audio.Length(), 4.0, 0.1);
        ASSERT_EQ(m.bursts.size(), 3u);
        EXPECT_NEAR(m.bursts.back(), 3.0, 0.1);
    }
}

TEST_F(TitleSetConversion, DamagedChainTableEndsWithAClearErrorLine)
{
    // A chain table that claims 200 chains, in the IFO file and its backup:
    // libdvdread would write through a null pointer reading it, and the
    // engine died with it. It reads the
    // backup copy in place of an IFO file it refuses, so a damaged backup
    // behind a refused IFO file did the same.
    for (const ChainTableDamage& c : kChainTableDamages) {
        SCOPED_TRACE(c.name);
        const std::string folder = CopySet("200chains");
        ASSERT_TRUE(c.damage(folder));
        const std::string target = *s_dir / "200chains.mp4";
        const KovexResult r = RunKovex({"-@", "-y", "-i", folder + "/VTS_01_0.IFO", target});
        EXPECT_EQ(r.signal, 0) << r.ErrText();
        EXPECT_GT(r.exitCode, 0) << r.ErrText();
        EXPECT_TRUE(r.HasErr("", c.says)) << r.ErrText();
        EXPECT_FALSE(std::filesystem::exists(target));
    }
}

TEST_F(TitleSetConversion, OneSoundCopyOfTheIfoFileIsEnough)
{
    // Either copy of the title set's information converts as the clean set
    // does when the other is damaged: an IFO file libdvdread refuses, or one
    // the table check refuses, from a clean backup (the check's refusal made
    // the title set unusable, a VOBU map ending inside its header stopped a
    // sanitizer build), and a clean IFO file beside a damaged backup with no
    // way left to the backup.
    using Damage = void (*)(TitleSetEditor&);
    const Damage none = [](TitleSetEditor&) {};
    const Damage noVobuMap = [](TitleSetEditor& e) { e.Write32(0xe4, 0); };
    const Damage twoHundredChains = [](TitleSetEditor& e) { e.Write16(e.ChainTable(), 200); };
    const Damage vobuMapEndsInItsHeader = [](TitleSetEditor& e) { e.Write32(size_t(e.Read32(0xe4)) * 2048, 0); };
    // The library reads these without a word, but no picture comes of them
    // (the engine refused the title set without trying the backup), and an
    // empty IFO file was refused as an empty input.
    const Damage noCells = [](TitleSetEditor& e) { e.Ifo()[e.Chain(0) + 3] = 0; };
    const Damage cellListAt0 = [](TitleSetEditor& e) { e.Write16(e.Chain(0) + 0xe8, 0); };
    const Damage cellListAt1 = [](TitleSetEditor& e) { e.Write16(e.Chain(0) + 0xe8, 1); };
    const Damage cellFromNowhere = [](TitleSetEditor& e) {
        e.SetCellSectors(0, 0, 0xFFFFFFFF, e.CellLastSector(0, 0));
    };
    const Damage empty = [](TitleSetEditor& e) { e.Ifo().clear(); };
    const struct Case {
        const char* name;
        Damage ifo, backup;
    } cases[] = {
        {"IFO file the library refuses, clean backup", noVobuMap, none},
        {"clean IFO file, damaged backup", none, twoHundredChains},
        {"IFO file claiming 200 chains, clean backup", twoHundredChains, none},
        {"IFO file whose VOBU map ends inside its header, clean backup", vobuMapEndsInItsHeader, none},
        {"IFO file whose first chain has no cells, clean backup", noCells, none},
        {"IFO file whose cell list is at offset 0, clean backup", cellListAt0, none},
        {"IFO file whose cell list is at offset 1, clean backup", cellListAt1, none},
        {"IFO file whose first cell starts at sector 0xFFFFFFFF, clean backup", cellFromNowhere, none},
        {"empty IFO file, clean backup", empty, none},
    };
    const std::string reference = *s_dir / "clean.mp4";
    const KovexResult cleanRun = ConvertWithin(s_set.ifo, reference);
    ASSERT_EQ(cleanRun.exitCode, 0) << cleanRun.ErrText();
    const ProbedMedia want = ProbeMedia(reference);
    ASSERT_EQ(want.streams.size(), 2u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TitleSetEditor edit(CopySet("onecopy"));
        ASSERT_TRUE(edit.Loaded());
        const std::vector<uint8_t> clean = edit.Ifo();
        c.backup(edit);
        const std::vector<uint8_t> backup = edit.Ifo();
        edit.Ifo() = clean;
        c.ifo(edit);
        ASSERT_TRUE(edit.Save() && edit.SaveBackup(backup));
        const std::string target = *s_dir / "onecopy.mp4";
        const KovexResult r = ConvertWithin(edit.IfoPath(), target);
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        const ProbedMedia m = ProbeMedia(target);
        ASSERT_EQ(m.streams.size(), want.streams.size());
        for (const ProbedStream& w : want.streams) {
            const ProbedStream* got = m.Find(w.kind);
            ASSERT_NE(got, nullptr) << w.kind;
            EXPECT_EQ(got->packets, w.packets) << w.kind;
            EXPECT_NEAR(got->seconds, w.seconds, 0.001) << w.kind;
            EXPECT_EQ(got->width, w.width);
            EXPECT_EQ(got->sampleRate, w.sampleRate);
            EXPECT_EQ(got->channels, w.channels);
        }
    }
}

TEST_F(TitleSetConversion, MissingBackEndFailsWithoutAnOutput)
{
    TempDir place;
    const std::string bundle = StageBundle(place.Path());
    std::filesystem::remove(bundle + "/Contents/MacOS/libDiscAccessHelper.so");
    const std::string target = place / "title.mp4";
    // The staged bundle's engine, which finds no back end beside it.
    const std::string before = BundleDir();
    setenv("MVX_BUNDLE_DIR", bundle.c_str(), 1);
    const KovexResult r = RunKovex({"-@", "-y", "-t", "0.00", "-i", s_set.ifo, target});
    setenv("MVX_BUNDLE_DIR", before.c_str(), 1);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.HasErr("", "Load DVD libraries error")) << r.ErrText();
    EXPECT_FALSE(std::filesystem::exists(target));
}

} // namespace
