// Sources as they come from the wild: sound and picture holes, tracks that
// start late, irregular frame times. Each must play to its end with a
// position that never steps back and sound that stays with the picture,
// and must seek.
#include "player/PlayerInternal.h"
#include "player/VideoState.h"
#include "player/avp.h"
#include "player/tests/PlayerHarness.h"
#include "player/tests/ProbeReports.h"

#include "tests/fixtures/FixtureGen.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

namespace mvx::player::test {
namespace {

// Sound and picture clocks may differ by scheduling noise: a sound callback
// that comes late on a busy machine, for a moment. A hole, a late start or a
// device that started a buffer late (0.16 s and more) puts them apart for
// seconds: the typical distance says that, the worst only a hole's. A
// dummy sound device on a busy machine also runs a little slow, below what
// the averaged sync corrects.
constexpr double kTypicallyInStep = 0.12;
constexpr double kNeverApart = 0.3;

// What the position and the clocks did while a run was watched.
struct Watch {
    double last = -1.0;
    double worstStepBack = 0.0;
    double worstApart = 0.0;
    double worstApartAt = 0.0;
    std::vector<double> aparts;
    double firstAt = 0.0;  // when sampling began, and the sound device's calls by then
    int firstCalls = -1;

    // Samples once; compares the clocks while the position lies in
    // [from, to), where both tracks have sound and pictures.
    void Sample(double from, double to)
    {
        VideoState* s = CurrentStream();
        if (!s || !s->FileOpen())
            return;
        if (firstCalls < 0) {
            firstAt = NowSeconds();
            firstCalls = s->AudioCallbacks();
        }
        const double pos = avp_get_cur_pos();
        if (last >= 0.0)
            worstStepBack = std::max(worstStepBack, last - pos);
        last = pos;
        if (pos >= from && pos < to && s->HasAudio() && s->HasVideo()) {
            const double apart = s->AudioClock() - s->VideoClock();
            aparts.push_back(std::fabs(apart));
            if (std::fabs(apart) > std::fabs(worstApart)) {
                worstApart = apart;
                worstApartAt = pos;
            }
        }
    }
    double TypicalApart() const
    {
        if (aparts.empty())
            return 0.0;
        std::vector<double> sorted = aparts;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        return sorted[sorted.size() / 2];
    }
    std::string Says() const
    {
        std::ostringstream o;
        o << "position " << last << ", stepped back " << worstStepBack << " s, sound typically "
          << TypicalApart() << " s and at worst " << worstApart
          << " s from the picture (at " << worstApartAt << " s), " << aparts.size() << " samples, "
          << (CurrentStream() ? CurrentStream()->TimingRestarts() : -1) << " timing restarts";
        if (CurrentStream() && firstCalls >= 0)
            o << ", the sound device asked " << CurrentStream()->AudioCallbacks() - firstCalls << " times in "
              << NowSeconds() - firstAt << " s";
        return o.str();
    }
    void ExpectInStep(const std::string& what) const
    {
        EXPECT_FALSE(aparts.empty()) << what;
        EXPECT_LT(TypicalApart(), kTypicallyInStep) << what << ": " << Says();
        EXPECT_LT(std::fabs(worstApart), kNeverApart) << what << ": " << Says();
    }
};

struct Source {
    const char* what;
    const char* kind;
    std::vector<std::string> options;
};

const Source kSources[] = {
    {"irregular frame times", "mp4", {"-vfr"}},
    {"sound hole", "mp4", {"-ahole", "1:0.5"}},
    {"picture hole", "mp4", {"-vhole", "1:0.5"}},
    {"both tracks start late", "mkv", {"-adelay", "0.7", "-vdelay", "0.3"}},
    {"picture starts 1.2 s late", "mp4", {"-vdelay", "1.2"}},
    {"irregular frames and a sound hole", "mkv", {"-vfr", "-ahole", "1.2:0.4"}},
    {"picture hole, late sound", "ts", {"-vhole", "1.2:0.7", "-adelay", "0.5"}},
};

std::string Make(const mvx::test::TempDir& dir, const Source& source, int index)
{
    const std::string path = dir / ("messy" + std::to_string(index) + "." + source.kind);
    std::vector<std::string> options = {"-t", "3", "-s", "160x120"};
    options.insert(options.end(), source.options.begin(), source.options.end());
    EXPECT_TRUE(mvx::test::MakeFixture(source.kind, path, options)) << source.what;
    return path;
}

// A run the machine could not keep up with (a picture came too late to
// catch up with, so the picture timing started afresh; the player counts
// these) shows how busy the machine was, not how well the sound follows the
// picture: such a run is judged on everything else, and the source is played
// once more for the sound. One replay covers a moment's load; a second such
// run of the same source fails, as it may be the player that falls behind.
constexpr int kReplays = 1;

// After a run of `what`: judge its sound against its picture, play the
// source once more, or neither (the failure is recorded).
enum class Next { Judge, Replay, Stop };
Next AfterRun(int& replays, const std::string& what)
{
    const int restarts = CurrentStream()->TimingRestarts();
    if (restarts == 0)
        return Next::Judge;
    if (++replays <= kReplays)
        return Next::Replay;
    ADD_FAILURE() << what << ": the picture timing started afresh (" << restarts << " times) in "
                  << replays << " runs in a row";
    return Next::Stop;
}

TEST(MessySources, PlayToTheirEndWithSoundAndPictureInStep)
{
    mvx::test::TempDir dir;
    int index = 0;
    for (const Source& source : kSources) {
        const std::string path = Make(dir, source, index++);
        int replays = 0;
        for (;;) {
            PlayerRun run(160, 120);
            ASSERT_TRUE(run.Start(path)) << source.what;
            Watch watch;
            const bool ended = run.WaitUntil([&] {
                watch.Sample(0.3, 2.6);
                return avp_get_length() > 0.0 && watch.last >= avp_get_length();
            });
            EXPECT_TRUE(ended) << source.what << ": " << watch.Says();
            EXPECT_EQ(avp_get_length(), 3.0) << source.what;
            EXPECT_LE(watch.worstStepBack, 0.002) << source.what << ": " << watch.Says();
            EXPECT_GT(CurrentStream()->PicturesShown(), 30) << source.what;
            const Next next = AfterRun(replays, source.what);
            if (next == Next::Replay)
                continue;
            if (next == Next::Judge)
                watch.ExpectInStep(source.what);
            break;
        }
    }
}

// The reference for the sources above: a clean clip keeps its sound within
// half a frame of the picture from the start, each time it is played in the
// same process (the preview plays one item after another, and a sound
// device that starts with the picture shows an offset that a late one
// hides).
TEST(MessySources, CleanClipKeepsSoundWithinHalfAFrame)
{
    mvx::test::TempDir dir;
    const Source source = {"clean", "mp4", {"-r", "25"}};
    const std::string path = Make(dir, source, 0);
    for (int play = 1; play <= 2; ++play) {
        int replays = 0;
        for (;;) {
            PlayerRun run(160, 120);
            ASSERT_TRUE(run.Start(path));
            Watch watch;
            ASSERT_TRUE(run.WaitUntil([&] {
                watch.Sample(0.3, 2.6);
                return watch.last >= 2.6;
            })) << watch.Says();
            const Next next = AfterRun(replays, "play " + std::to_string(play));
            if (next == Next::Replay)
                continue;
            if (next == Next::Judge) {
                EXPECT_LT(watch.TypicalApart(), 0.02) << "play " << play << ": " << watch.Says();
            }
            break;
        }
    }
}

// Seeks into a hole, into the stretch before a late track starts, and
// back: each lands at most a key-picture distance before the target, the
// position goes on from there, and the sound follows.
TEST(MessySources, SeeksLandAndTheSoundFollows)
{
    mvx::test::TempDir dir;
    const Source source = {"picture hole, late sound", "mp4",
                           {"-vhole", "1.2:0.6", "-adelay", "0.6"}};
    const std::string path = Make(dir, source, 0);
    PlayerRun run(160, 120);
    ASSERT_TRUE(run.Start(path));
    ASSERT_TRUE(run.WaitUntil([] { return avp_get_cur_pos() > 0.3; }));
    for (const double target : {1.4, 0.2, 2.0, 0.0}) {
        VideoState* s = CurrentStream();
        const int seeks = s->LatestSeek();
        avp_set_cur_pos(target);
        // Settled: the clock follows the pictures of the new place.
        ASSERT_TRUE(run.WaitUntil([&] { return s->ClockSeek() > seeks; })) << target;
        const double landed = avp_get_cur_pos();
        EXPECT_GT(landed, target - 1.05) << target;
        EXPECT_LT(landed, target + 0.7) << target;
        Watch watch;
        const double until = std::min(landed + 1.0, 2.6);
        ASSERT_TRUE(run.WaitUntil([&] {
            watch.Sample(landed + 0.5, until);
            return watch.last >= until;
        })) << target << ": " << watch.Says();
        EXPECT_LE(watch.worstStepBack, 0.002) << target << ": " << watch.Says();
        watch.ExpectInStep("seek to " + std::to_string(target));
    }
}

} // namespace
} // namespace mvx::player::test
