// Joined recordings in the shapes real ones take: a part without sound or
// without pictures, parts shorter than a second, a short first part, a clock
// that ran on between two parts. The length the list shows is the length the
// engine writes, every part is converted in its place with sound and
// pictures in step, and a start point counts on the same timeline.
#include "engine/tests/EngineFixtures.h"
#include "engine/tests/KovexProcess.h"
#include "engine/tests/SyncProbe.h"
#include "frame/GetAVFileInfo.h"
#include "tests/fixtures/FixtureGen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

using namespace mvx::test;

namespace {

constexpr double kLengthTolerance = 0.1;
constexpr double kMarkTolerance = 0.04;

// The generator's pictures: a part lasts as many whole pictures as are
// nearest to its seconds.
constexpr double kFps = 25;

struct Part {
    double seconds;
    double Length() const { return std::round(seconds * kFps) / kFps; }
    bool video = true;
    bool audio = true;
    double clock = 0;  // its clock's reading at its start (0: the generator's own)
    int soundPid = 0;  // the packet number of its sound in a transport stream (0: the generator's own)
    int damage = 0;    // every so many packet times damaged (0: none)
};

struct Start {
    double at;
    double seconds;
};

struct Case {
    const char* name;
    const char* kind;
    std::vector<Part> parts;
    std::vector<Start> starts;  // start points tried besides the whole file
    // The pictures' size: large pictures make a file that is not read
    // through to find its parts.
    const char* size = "160x120";
    // The parts made once and put end to end this many times over, as
    // `cat` makes a large file of many recordings.
    int copies = 1;

    // Every part of the file, in order.
    std::vector<Part> All() const
    {
        std::vector<Part> all;
        for (int i = 0; i < copies; ++i)
            all.insert(all.end(), parts.begin(), parts.end());
        return all;
    }
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string Text(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

std::string MakeInput(const Case& c)
{
    std::vector<std::vector<std::string>> parts;
    for (const Part& p : c.parts) {
        parts.push_back({"-t", Text(p.seconds), "-s", c.size, "-marks"});
        if (!p.video)
            parts.back().push_back("-vn");
        if (!p.audio)
            parts.back().push_back("-an");
        if (p.clock > 0)
            parts.back().insert(parts.back().end(), {"-clock", Text(p.clock)});
        if (p.soundPid > 0)
            parts.back().insert(parts.back().end(), {"-apid", std::to_string(p.soundPid)});
        if (p.damage > 0)
            parts.back().insert(parts.back().end(), {"-damage", std::to_string(p.damage)});
    }
    const std::string path = ScratchDir() + "/" + c.name + "." + c.kind;
    const std::string once = c.copies > 1 ? path + ".once" : path;
    if (!JoinFixtures(c.kind, once, parts))
        return {};
    if (c.copies > 1) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (int i = 0; i < c.copies; ++i)
            out << std::ifstream(once, std::ios::binary).rdbuf();
        std::remove(once.c_str());
        if (!out.good())
            return {};
    }
    return path;
}

// The marks (at every whole second of each part) of the stream kind that
// `has` picks, on the joined timeline from `from` for `seconds`.
template <typename Has>
std::vector<double> MarksOf(const Case& c, Has has, double from, double seconds)
{
    std::vector<double> marks;
    double begin = 0;
    for (const Part& p : c.All()) {
        for (int k = 1; k < p.seconds - 1e-9; ++k)
            if (has(p) && begin + k >= from + 0.02 && begin + k < from + seconds - 0.02)
                marks.push_back(begin + k - from);
        begin += p.Length();
    }
    return marks;
}

double Whole(const Case& c)
{
    double s = 0;
    for (const Part& p : c.All())
        s += p.Length();
    return s;
}

void ExpectMarks(const std::vector<double>& found, const std::vector<double>& wanted, const char* what)
{
    std::string text;
    for (double t : found)
        text += Text(t) + " ";
    ASSERT_EQ(found.size(), wanted.size()) << what << " found at " << text;
    for (size_t i = 0; i < found.size(); ++i)
        EXPECT_NEAR(found[i], wanted[i], kMarkTolerance) << what << " " << i << " found at " << text;
}

class JoinedParts : public ::testing::TestWithParam<Case> {};

TEST_P(JoinedParts, TheListedLengthIsConvertedInStep)
{
    const Case& c = GetParam();
    const std::string input = MakeInput(c);
    ASSERT_FALSE(input.empty());
    const double whole = Whole(c);
    _QVOFileInfo info;
    ASSERT_TRUE(mvx::ProbeInProcess(input, info));
    const double listed = ListedSeconds(info);
    EXPECT_NEAR(listed, whole, kLengthTolerance);
    // Every row has pictures and sound in some part: the list shows both.
    EXPECT_FALSE(info.videoStreams.empty());
    EXPECT_FALSE(info.audioStreams.empty());

    std::vector<Start> starts = {{0, 0}};
    starts.insert(starts.end(), c.starts.begin(), c.starts.end());
    for (const Start& s : starts) {
        SCOPED_TRACE("from " + Text(s.at) + " for " + Text(s.seconds));
        const std::string target = ScratchDir() + "/" + c.name + ".mp4";
        const KovexResult r =
            RunKovex({"-@", "-y", "-ss", Text(s.at), "-t", Text(s.seconds), "-i", input, target});
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        const double seconds = s.seconds > 0 ? s.seconds : whole - s.at;
        const SyncMarks m = MeasureSync(target);
        ASSERT_TRUE(m.opened);
        ASSERT_TRUE(m.video.present);
        ASSERT_TRUE(m.audio.present);
        EXPECT_NEAR(m.video.Length(), seconds, kLengthTolerance);
        EXPECT_NEAR(m.audio.Length(), seconds, kLengthTolerance);
        ExpectMarks(m.flashes, MarksOf(c, [](const Part& p) { return p.video; }, s.at, seconds), "flash");
        ExpectMarks(m.bursts, MarksOf(c, [](const Part& p) { return p.audio; }, s.at, seconds), "burst");
    }
}

// A second recording whose clock starts a little behind where the first one
// ended, in a file large enough to be sampled at places only: the places
// around the join look in line, so the list shows one part. The engine,
// which reads every packet, meets the step back and makes the second
// recording follow on from the first, every stream alike, rather than
// laying it over the end of the first; its log says the length converted
// is not the one listed.
TEST(JoinedPartsUnlisted, AJoinTheListMissesIsFollowedOnFromThePartBefore)
{
    // The first part's pictures end at 60.04 s (ts) or 60.54 s (mpg) of its
    // clock; the second one's clock starts 0.45 s before that. A second
    // recording may carry its sound on a packet number of its own.
    const Case cases[] = {
        {"unlisted_step_back", "ts", {{60}, {60, true, true, 59.59}}, {}},
        {"unlisted_step_back", "mpg", {{60}, {60, true, true, 60.09}}, {}},
        {"unlisted_step_back_new_sound_pid", "ts", {{60}, {60, true, true, 59.59, 0x200}}, {}},
        {"unlisted_step_back_new_sound_pid_damaged", "ts",
         {{60, true, true, 0, 0, 8}, {60, true, true, 59.59, 0x200, 8}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "." + c.kind);
        const std::string input = MakeInput(c);
        ASSERT_FALSE(input.empty());
        const double whole = Whole(c);
        _QVOFileInfo info;
        ASSERT_TRUE(mvx::ProbeInProcess(input, info));
        const double listed = ListedSeconds(info);
        const std::string target = ScratchDir() + "/unlisted.mp4";
        const KovexResult r = RunKovex({"-@", "-y", "-t", "0.00", "-i", input, target});
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        if (std::abs(listed - whole) > kLengthTolerance) {
            EXPECT_NE(r.ErrText().find("not among the listed parts"), std::string::npos) << r.ErrText();
        }
        // The progress counts on the listed length and stops there.
        for (const std::string& line : r.out) {
            if (line.rfind("|Time>>> ", 0) == 0) {
                EXPECT_LE(std::atof(line.c_str() + 9), listed + 0.01) << line;
            }
        }
        const SyncMarks m = MeasureSync(target);
        ASSERT_TRUE(m.opened);
        ASSERT_TRUE(m.video.present);
        ASSERT_TRUE(m.audio.present);
        EXPECT_NEAR(m.video.Length(), whole, kLengthTolerance);
        EXPECT_NEAR(m.audio.Length(), whole, kLengthTolerance);
        ExpectMarks(m.flashes, MarksOf(c, [](const Part&) { return true; }, 0, whole), "flash");
        ExpectMarks(m.bursts, MarksOf(c, [](const Part&) { return true; }, 0, whole), "burst");

        // A start point past the join: the seek lands by the clock, off by
        // the join's step, but what is read from there is whole and in step.
        const std::string later = ScratchDir() + "/unlisted_later.mp4";
        const KovexResult from = RunKovex({"-@", "-y", "-ss", "90.20", "-t", "5.00", "-i", input, later});
        ASSERT_EQ(from.exitCode, 0) << from.ErrText();
        const SyncMarks f = MeasureSync(later);
        ASSERT_TRUE(f.opened);
        ASSERT_TRUE(f.video.present);
        ASSERT_TRUE(f.audio.present) << from.ErrText();
        EXPECT_NEAR(f.video.Length(), 5, kLengthTolerance);
        EXPECT_NEAR(f.audio.Length(), 5, kLengthTolerance);
        ASSERT_EQ(f.flashes.size(), 5u);
        ExpectMarks(f.bursts, f.flashes, "burst beside its flash");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, JoinedParts,
    ::testing::Values(
        Case{"ts_2_30", "ts", {{2}, {30}}, {{30.5, 1}, {28.5, 3}, {1.5, 2}}},
        Case{"mpg_2_30", "mpg", {{2}, {30}}, {{30.5, 1}, {28.5, 3}}},
        Case{"ts_3_30", "ts", {{3}, {30}}, {{31.5, 1}}},
        Case{"mpg_3_30", "mpg", {{3}, {30}}, {{31.5, 1}}},
        Case{"ts_5x1.2", "ts", std::vector<Part>(5, {1.2}), {{3.1, 2}}},
        Case{"ts_10x1", "ts", std::vector<Part>(10, {1}), {}},
        Case{"ts_5x0.5", "ts", std::vector<Part>(5, {0.5}), {}},
        Case{"ts_0.5_60", "ts", {{0.5}, {60}}, {{55.3, 2}}},
        Case{"ts_short_parts", "ts", {{0.3}, {1.2}, {0.7}, {1.1}, {0.4}}, {}},
        Case{"ts_no_sound_between", "ts", {{5}, {20, true, false}, {5}}, {{3.5, 3}, {24.5, 3}}},
        Case{"ts_no_pictures_between", "ts", {{5}, {20, false, true}, {5}}, {{24.5, 3}}},
        // A short first recording, the next one carrying its sound on a
        // packet number of its own.
        Case{"ts_1_5_new_sound_pid", "ts", {{1.5}, {8, true, true, 0, 0x200}}, {{0.5, 2}}},
        Case{"ts_2_new_sound_pid", "ts", {{2}, {30, true, true, 0, 0x200}}, {{28.5, 3}}},
        // A recording of sound only carried on the packet number the others
        // carry their pictures on, each recording's program table saying so.
        Case{"ts_sound_on_pictures_pid_between", "ts", {{4}, {6, false, true, 0, 0x100}, {4}}, {{3.5, 2}, {9.5, 1}}},
        // Two recordings whose clock ran on 100 s between them: the gap is
        // closed, as for any clock set anew.
        Case{"ts_clock_ran_on", "ts", {{10}, {10, true, true, 111.4}}, {{9.5, 2}}},
        Case{"ts_large_30_2_30", "ts", {{30}, {2}, {30}}, {{30.5, 1}, {50.3, 2}}, "640x360"},
        // A first part without sound: the sound of the next one is found,
        // and the first is silent.
        Case{"ts_silent_first", "ts", {{12, true, false}, {7}}, {{11.5, 2}}},
        Case{"mpg_silent_first", "mpg", {{12, true, false}, {7}}, {{11.5, 2}}},
        // A first recording of sound only, carried on the packet number the
        // next one carries its pictures on: the pictures are found in the
        // later recording, and the first picture is held until then.
        Case{"ts_sound_first_on_pictures_pid", "ts", {{4, false, true, 0, 0x100}, {6}}, {{3.5, 2}, {5.5, 2}}},
        // A first recording of pictures only; the next one's sound is on a
        // packet number the first one's program table does not name.
        Case{"ts_silent_first_new_sound_pid", "ts", {{4, true, false}, {6, true, true, 0, 0x200}}, {{3.5, 2}}},
        // A part without sound in a file that is not read through: the
        // place read there does not take the next part's sound for its own.
        Case{"mpg_large_silent_between", "mpg", {{7}, {0.6}, {12, true, false}, {3}}, {{19, 2}}, "1280x720"},
        // Large files of many parts that share their start clock, and a
        // part without sound between two with it: the places the file is
        // sampled at cannot tell how many parts lie between them.
        Case{"ts_100x1_5", "ts", {{1.5}}, {{140.5, 2}}, "160x120", 100},
        Case{"mpg_100x1_5", "mpg", {{1.5}}, {{140.5, 2}}, "160x120", 100},
        Case{"ts_large_5_4_no_sound_6", "ts", {{5}, {4, true, false}, {6}}, {{4.5, 2}}, "1280x720"},
        Case{"ts_large_sound_on_pictures_pid", "ts", {{5}, {4, false, true, 0, 0x100}, {6}}, {{8.5, 2}}, "1280x720"},
        Case{"ts_damaged_sound_first_on_pictures_pid", "ts", {{4, false, true, 0, 0x100, 8}, {6, true, true, 0, 0, 8}},
             {{5.5, 2}}},
        Case{"ts_large_2_new_sound_pid", "ts", {{2}, {10, true, true, 0, 0x200}}, {{6.5, 2}}, "1280x720"},
        Case{"ts_large_sound_first_on_pictures_pid", "ts", {{5, false, true, 0, 0x100}, {6}, {5}}, {{4.5, 2}, {12.5, 2}},
             "1280x720"}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == '.')
                ch = '_';
        return name;
    });

} // namespace
