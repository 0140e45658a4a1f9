// Recordings joined end to end (each part's clock starting again) play on
// the one timeline the list and the engine count on: the player's length is
// the listed length, playing goes on past every join to the joined end, and
// a seek shows the picture of that time on the joined timeline. The player
// used to read each part by its own clock: it was as long as one part, and
// a seek landed where that part's own clock read the time.
#include "frame/GetAVFileInfo.h"
#include "medialib/MediaOpen.h"
#include "medialib/PartFinder.h"
#include "player/PlayerInternal.h"
#include "player/PlaybackEnd.h"
#include "player/VideoState.h"
#include "player/avp.h"
#include "player/tests/JoinedClips.h"
#include "player/tests/PlayerHarness.h"

#include "tests/fixtures/FixtureGen.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace mvx::player::test {
namespace {

VideoState* Stream() { return CurrentStream(); }

// The length the list shows for the file.
double ListedSeconds(const std::string& path)
{
    _QVOFileInfo info;
    if (!mvx::ProbeInProcess(path, info))
        return -1;
    return mvx::RealLength(info.hours, info.minutes, info.seconds, info.microseconds);
}

// Whether the picture of the latest seek is shown: its target is published
// just before its count, so the two must agree on two looks in a row.
class SeekShown {
public:
    explicit SeekShown(int before) : m_before(before) {}
    bool operator()()
    {
        VideoState* s = Stream();
        const int shown = s->ClockSeek();
        if (shown <= m_before || shown != s->LatestSeek()) {
            m_agreed = -1;
            return false;
        }
        if (m_agreed != shown) {
            m_agreed = shown;
            return false;
        }
        return true;
    }

private:
    int m_before;
    int m_agreed = -1;
};

// Seeks a paused run to `target` seconds and expects the picture numbered
// `picture` in its part, at that place.
void ExpectSeekShows(PlayerRun& run, double target, int picture)
{
    SCOPED_TRACE(target);
    const int before = Stream()->LatestSeek();
    avp_set_cur_pos(target);
    ASSERT_TRUE(run.WaitUntil(SeekShown(before)));
    EXPECT_NEAR(avp_get_cur_pos(), target, 0.05);
    EXPECT_NEAR(ShownPictureIndex(), picture, 1);
}

// The number within its part of the picture at `seconds` of a joined
// file's timeline as the list's table of parts lays it out (`startUs`: the
// file's start), where the table's own reading of the file, not the parts
// as they were made, decides: in a large file it may see a part begin a
// picture late. -1 when the file cannot be read.
int TablePictureAt(const std::string& path, double seconds, int64_t startUs)
{
    mvx::InputContextPtr ic;
    if (mvx::av_open_input_file(ic, path, nullptr, 0, nullptr) < 0 || avformat_find_stream_info(ic.get(), nullptr) < 0)
        return -1;
    const mvx::PartTable table = mvx::FindParts(ic.get());
    const int64_t at = std::llround(seconds * 1e6);
    const size_t part = table.PartAt(at);
    // Every part's pictures start as the first part's do.
    const int64_t own = at + startUs - table.Shift(part) - table.Parts().front().start;
    return static_cast<int>(std::lround(own * kJoinedRate / 1e6));
}

// A program stream and a transport stream, each joined from three parts;
// `play` runs with the file and the length the list shows for it.
void ForEachKind(const std::function<void(const std::string& path, double listed)>& play)
{
    for (const char* kind : {"ts", "mpg"}) {
        SCOPED_TRACE(kind);
        const std::string& path = JoinedClip(kind);
        ASSERT_FALSE(path.empty());
        const double listed = ListedSeconds(path);
        ASSERT_NEAR(listed, kJoinedSeconds, 0.1) << "the list counts every part";
        play(path, listed);
    }
}

TEST(JoinedPlayback, LengthIsTheListedJoinedLength)
{
    ForEachKind([](const std::string& path, double listed) {
        PlayerRun run(kJoinedWidth / 4, kJoinedHeight / 4);
        ASSERT_TRUE(run.Start(path));
        ASSERT_TRUE(run.WaitUntil([] { return Stream() && Stream()->FileOpen(); }));
        EXPECT_NEAR(Stream()->DurationUs() / 1e6, listed, 1e-6);
        EXPECT_EQ(avp_get_length(), std::floor(listed));
        run.Stop();
        EXPECT_EQ(run.RunResult(), 1);
    });
}

TEST(JoinedPlayback, ASeekShowsThePictureOfTheJoinedTime)
{
    ForEachKind([](const std::string& path, double) {
        PlayerRun run(kJoinedWidth / 4, kJoinedHeight / 4);
        ASSERT_TRUE(run.Start(path));
        ASSERT_TRUE(run.WaitUntil([] { return avp_get_cur_pos() > 0.1; }));
        avp_toggle_pause();
        // Into the second part, the third, and back into the second: each time
        // past the end of the parts before, on their own clocks.
        for (const double target : {4.4, 8.2, 2.6})
            ExpectSeekShows(run, target, JoinedPictureAt(target));
        avp_toggle_pause();
        run.Stop();
        EXPECT_EQ(run.RunResult(), 1);
    });
}

TEST(JoinedPlayback, SeeksLandInLargeDamagedAndLateStartingFiles)
{
    // A file large enough that its parts are found from places spread over
    // it (the recording six times over: 18 parts), a middle part with
    // damaged times, and a middle part whose sound starts late.
    mvx::test::TempDir dir;
    const std::string size = std::to_string(kJoinedWidth) + "x" + std::to_string(kJoinedHeight);
    const auto joined = [&](const std::string& kind, const std::vector<std::string>& middle) {
        const std::string path = dir / ("joined-" + middle.front() + "." + kind);
        std::vector<std::string> second = {"-t", "3", "-s", size};
        second.insert(second.end(), middle.begin(), middle.end());
        return mvx::test::JoinFixtures(kind, path, {{"-t", "2", "-s", size}, second, {"-t", "4", "-s", size}})
                   ? path
                   : std::string();
    };
    const auto sixTimes = [&](const std::string& kind) {
        const std::string path = dir / ("six." + kind);
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < 6; ++i)
            out << std::ifstream(JoinedClip(kind), std::ios::binary).rdbuf();
        return out.good() ? path : std::string();
    };
    const struct {
        const char* what;
        std::string path;
        std::vector<double> targets;
    } cases[] = {
        {"ts six times", sixTimes("ts"), {48.4, 22.0, 31.5}},
        {"mpg six times", sixTimes("mpg"), {48.4, 22.0, 31.5}},
        {"ts, damaged times in the middle part", joined("ts", {"-damage", "20"}), {4.4, 8.2, 2.6}},
        {"ts, the middle part's sound late", joined("ts", {"-adelay", "0.5"}), {4.4, 8.2, 2.6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.path.empty());
        PlayerRun run(kJoinedWidth / 4, kJoinedHeight / 4);
        ASSERT_TRUE(run.Start(c.path));
        ASSERT_TRUE(run.WaitUntil([] { return avp_get_cur_pos() > 0.1; }));
        EXPECT_NEAR(Stream()->DurationUs() / 1e6, ListedSeconds(c.path), 1e-6);
        avp_toggle_pause();
        for (const double target : c.targets)
            ExpectSeekShows(run, target, TablePictureAt(c.path, target, Stream()->StartUs()));
        avp_toggle_pause();
        run.Stop();
        EXPECT_EQ(run.RunResult(), 1);
    }
}

TEST(JoinedPlayback, PlaysOnPastTheJoinsToTheJoinedEnd)
{
    ForEachKind([](const std::string& path, double listed) {
        PlayerRun run(kJoinedWidth / 4, kJoinedHeight / 4);
        ASSERT_TRUE(run.Start(path));
        ASSERT_TRUE(run.WaitUntil([] { return avp_get_cur_pos() > 0.1; }));
        // From shortly before the first join, on through both.
        const int before = Stream()->LatestSeek();
        avp_set_cur_pos(1.5);
        ASSERT_TRUE(run.WaitUntil(SeekShown(before)));
        double last = avp_get_cur_pos();
        double worstStepBack = 0;
        // How far the sound's clock lies from the pictures', past the first
        // join.
        std::vector<double> aparts;
        ASSERT_TRUE(run.WaitUntil(
            [&] {
                const double now = avp_get_cur_pos();
                worstStepBack = std::max(worstStepBack, last - now);
                last = now;
                if (now > kJoinedParts[0] + 0.3 && now < listed - 0.5)
                    aparts.push_back(std::fabs(Stream()->AudioClock() - Stream()->VideoClock()));
                return now >= listed - 0.3;
            },
            30000))
            << "the position stood at " << last;
        EXPECT_LT(worstStepBack, 0.1) << "the position steps back at a join";
        ASSERT_FALSE(aparts.empty());
        std::nth_element(aparts.begin(), aparts.begin() + aparts.size() / 2, aparts.end());
        // Held as the sound of other untidy sources is (MessySourceTest):
        // a machine busy with other work puts a few frames between them.
        EXPECT_LT(aparts[aparts.size() / 2], 0.12) << "the sound is typically this far from the pictures";
        // The pictures and the sound are those of the last part's end.
        const int shown = ShownPictureIndex();
        EXPECT_GE(shown, JoinedPictureAt(listed - 0.6));
        EXPECT_LE(shown, JoinedPictureAt(listed - 0.04));
        EXPECT_GT(Stream()->AudioClock() - Stream()->StartUs() / 1e6, listed - 1.0);
        run.Stop();
        EXPECT_EQ(run.RunResult(), 1);
    });
}

TEST(JoinedPlayback, APartOfSoundOnThePicturesPacketNumberIsPlayedPast)
{
    // The middle recording carries only sound, on the packet number the
    // others carry their pictures on, as its own tables say.
    mvx::test::TempDir dir;
    const std::string size = std::to_string(kJoinedWidth / 4) + "x" + std::to_string(kJoinedHeight / 4);
    const std::string path = dir / "sound-on-pictures.ts";
    ASSERT_TRUE(mvx::test::JoinFixtures("ts", path,
                                        {{"-t", "2", "-s", size}, {"-t", "3", "-vn", "-apid", "256"}, {"-t", "4", "-s", size}}));
    const double listed = ListedSeconds(path);
    ASSERT_NEAR(listed, 9, 0.1);
    PlayerRun run(kJoinedWidth / 4, kJoinedHeight / 4);
    ASSERT_TRUE(run.Start(path));
    ASSERT_TRUE(run.WaitUntil([] { return avp_get_cur_pos() > 0.1; }));
    EXPECT_NEAR(Stream()->DurationUs() / 1e6, listed, 1e-6);
    double last = 0;
    ASSERT_TRUE(run.WaitUntil(
        [&] {
            last = avp_get_cur_pos();
            return last >= listed - 0.3;
        },
        30000))
        << "the position stood at " << last;
    // A seek into that part and back out of it.
    for (const double target : {3.5, 6.5}) {
        SCOPED_TRACE(target);
        const int before = Stream()->LatestSeek();
        avp_set_cur_pos(target);
        ASSERT_TRUE(run.WaitUntil([&] { return Stream()->LatestSeek() > before && avp_get_cur_pos() >= target - 0.5; }));
    }
    run.Stop();
    EXPECT_EQ(run.RunResult(), 1);
}

} // namespace
} // namespace mvx::player::test
