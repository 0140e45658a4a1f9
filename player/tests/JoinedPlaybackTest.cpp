// Recordings joined end to end (each part's clock starting again) play on
// the one timeline the list and the engine count on: the player's length is
// the listed length, playing goes on past every join to the joined end, and
// a seek shows the picture of that time on the joined timeline. The player
// used to read each part by its own clock: it was as long as one part, and
// a seek landed where that part's own clock read the time.
#include "frame/GetAVFileInfo.h"
#include "player/PlayerInternal.h"
#include "player/PlaybackEnd.h"
#include "player/VideoState.h"
#include "player/avp.h"
#include "player/tests/JoinedClips.h"
#include "player/tests/PlayerHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
        for (const double target : {4.4, 8.2, 2.6}) {
            SCOPED_TRACE(target);
            const int before = Stream()->LatestSeek();
            avp_set_cur_pos(target);
            ASSERT_TRUE(run.WaitUntil(SeekShown(before)));
            EXPECT_NEAR(avp_get_cur_pos(), target, 0.05);
            EXPECT_NEAR(ShownPictureIndex(), JoinedPictureAt(target), 1);
        }
        avp_toggle_pause();
        run.Stop();
        EXPECT_EQ(run.RunResult(), 1);
    });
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
        EXPECT_LT(aparts[aparts.size() / 2], 0.06) << "the sound is typically this far from the pictures";
        // The pictures and the sound are those of the last part's end.
        const int shown = ShownPictureIndex();
        EXPECT_GE(shown, JoinedPictureAt(listed - 0.6));
        EXPECT_LE(shown, JoinedPictureAt(listed - 0.04));
        EXPECT_GT(Stream()->AudioClock() - Stream()->StartUs() / 1e6, listed - 1.0);
        run.Stop();
        EXPECT_EQ(run.RunResult(), 1);
    });
}

} // namespace
} // namespace mvx::player::test
