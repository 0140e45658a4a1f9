// Times that a damaged recording carries are damage, not media: one time
// set hours ahead at the very start, or every few packets' times made up
// at random. The engine converts what the packets hold, fills no silence
// and holds no picture past what they span, keeps the marks where they
// were, and a stop ends it wherever it is. A picture whose packet carries
// no time at all keeps its own slot.
#include "engine/tests/EngineFixtures.h"
#include "engine/tests/KovexProcess.h"
#include "engine/tests/MediaProbe.h"
#include "engine/tests/SyncProbe.h"
#include "tests/fixtures/FixtureGen.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

using namespace mvx::test;

namespace {

constexpr double kMarkTolerance = 0.04;
// The generator's picture rate.
constexpr double kRate = 25;
constexpr double kSlotTolerance = 0.02;
// Codec frames and their padding at either end of a track.
constexpr double kLengthTolerance = 0.1;
// A run that does not end this long after a stop was asked for hangs.
constexpr int kStopWaitMs = 10000;

std::vector<double> EverySecond(double seconds)
{
    std::vector<double> marks;
    for (int k = 1; k < seconds; ++k)
        marks.push_back(k);
    return marks;
}

const char* const kKinds[] = {"ts", "mpg"};

TEST(DamagedTimes, OneTimeHoursAheadAtTheStartIsDamage)
{
    // A start point counts from where the recording starts, as the whole
    // conversion does, not from the damaged time: it is found in the
    // recording, which is no joined one.
    constexpr double kSeconds = 8;
    for (const char* kind : kKinds) {
        const std::string input = ScratchDir() + "/leap." + kind;
        ASSERT_TRUE(MakeFixture(kind, input, {"-t", "8", "-s", "160x120", "-marks", "-leap", "36000"}));
        for (const char* start : {"0.00", "2.50"}) {
            SCOPED_TRACE(std::string(kind) + " from " + start);
            const double from = std::atof(start);
            const std::string target = ScratchDir() + "/leap.mp4";
            const KovexResult r = RunKovex({"-@", "-y", "-ss", start, "-t", "0.00", "-i", input, target});
            ASSERT_EQ(r.exitCode, 0) << r.ErrText();
            EXPECT_EQ(r.ErrText().find("joined recordings"), std::string::npos) << r.ErrText();
            const SyncMarks m = MeasureSync(target);
            ASSERT_TRUE(m.opened);
            EXPECT_NEAR(m.video.Length(), kSeconds - from, kLengthTolerance);
            EXPECT_NEAR(m.audio.Length(), kSeconds - from, kLengthTolerance);
            std::vector<double> marks;
            for (double t : EverySecond(kSeconds))
                if (t > from)
                    marks.push_back(t - from);
            ExpectMarksAt(m.flashes, marks, kMarkTolerance, "flash");
            ExpectMarksAt(m.bursts, marks, kMarkTolerance, "burst");
        }
    }
}

TEST(DamagedTimes, AStopEndsTheRunWhereverItIs)
{
    // The time far ahead once made the engine fill hours of silence, deaf
    // to a stop.
    const std::string input = ScratchDir() + "/leap-stop.ts";
    ASSERT_TRUE(MakeFixture("ts", input, {"-t", "8", "-s", "160x120", "-leap", "36000"}));
    const std::string target = ScratchDir() + "/leap-stop.mp4";
    KovexProcess p;
    ASSERT_TRUE(p.Start({"-@", "-y", "-t", "0.00", "-i", input, target}));
    ASSERT_TRUE(p.WaitForOutLine("|Time>>> ", 20000));
    p.Signal(SIGTERM);
    ASSERT_TRUE(p.WaitForEnd(kStopWaitMs)) << "a stop did not end the run";
    const KovexResult r = p.Wait();
    EXPECT_EQ(r.exitCode, 0) << r.ErrText();
}

TEST(DamagedTimes, ManyDamagedTimesInventNothing)
{
    // Over 4 MB, so that the list is told from places read over the file.
    constexpr double kSeconds = 120;
    for (const char* kind : kKinds)
        for (const int every : {3, 8}) {
            SCOPED_TRACE(std::string(kind) + ", every " + std::to_string(every) + "th time damaged");
            const std::string input = ScratchDir() + "/damaged." + kind;
            ASSERT_TRUE(MakeFixture(kind, input, {"-t", "120", "-s", "160x120", "-marks", "-damage",
                                                  std::to_string(every)}));
            const std::string target = ScratchDir() + "/damaged.mp4";
            const KovexResult r = RunKovex({"-@", "-y", "-t", "0.00", "-i", input, target});
            ASSERT_EQ(r.exitCode, 0) << r.ErrText();
            const SyncMarks m = MeasureSync(target);
            ASSERT_TRUE(m.opened);
            EXPECT_LE(m.video.Length(), kSeconds + kLengthTolerance);
            EXPECT_LE(m.audio.Length(), kSeconds + kLengthTolerance);
            // The rate the pictures are written at is the one the source
            // declares, not one guessed from its damaged times: a guess a
            // little off shows a picture twice every few seconds.
            const ProbedMedia probed = ProbeMedia(target);
            ASSERT_NE(probed.Find("video"), nullptr);
            EXPECT_NEAR(probed.Find("video")->frameRate, kRate, 0.01);
            EXPECT_NEAR(probed.Find("video")->packets, kSeconds * kRate, 1);
            ExpectMarksAt(m.flashes, EverySecond(kSeconds), kMarkTolerance, "flash");
            ExpectMarksAt(m.bursts, EverySecond(kSeconds), kMarkTolerance, "burst");
        }
}

TEST(DamagedTimes, AStartPointAmongDamagedTimesKeepsTheMarks)
{
    // Every third time damaged: at 333 s two pictures in a row lose their
    // times just before a packet without one, and the sound read from the
    // key picture before the start point has damaged frames of its own.
    const std::string input = ScratchDir() + "/damaged-start.mpg";
    ASSERT_TRUE(MakeFixture("mpg", input, {"-t", "335", "-s", "160x120", "-marks", "-damage", "3"}));
    const std::string target = ScratchDir() + "/damaged-start.mp4";
    const KovexResult r = RunKovex({"-@", "-y", "-ss", "330", "-t", "5", "-i", input, target});
    ASSERT_EQ(r.exitCode, 0) << r.ErrText();
    const SyncMarks m = MeasureSync(target);
    ASSERT_TRUE(m.opened);
    // The pictures lie on a grid of 25 a second: one off its slot is a
    // whole slot off.
    ExpectMarksAt(m.flashes, {1, 2, 3, 4}, kSlotTolerance, "flash");
    ExpectMarksAt(m.bursts, {0, 1, 2, 3, 4}, kMarkTolerance, "burst");
}

TEST(DamagedTimes, APictureWhosePacketCarriesNoTimeKeepsItsSlot)
{
    // The generator's program stream leaves the time out of a picture's
    // packet here and there; at 71 s the picture before that packet comes
    // with the time of the one in it.
    constexpr double kSeconds = 75;
    const std::string input = ScratchDir() + "/untimed.mpg";
    ASSERT_TRUE(MakeFixture("mpg", input, {"-t", "75", "-s", "160x120", "-marks"}));
    const std::string target = ScratchDir() + "/untimed.mp4";
    const KovexResult r = RunKovex({"-@", "-y", "-t", "0.00", "-i", input, target});
    ASSERT_EQ(r.exitCode, 0) << r.ErrText();
    const SyncMarks m = MeasureSync(target);
    ASSERT_TRUE(m.opened);
    EXPECT_NEAR(m.video.Length(), kSeconds, kLengthTolerance);
    ExpectMarksAt(m.flashes, EverySecond(kSeconds), kMarkTolerance, "flash");
}

} // namespace
