// What reaches the sound device, recorded by SDL's disk driver.
#include "player/PlayerInternal.h"
#include "player/VideoState.h"
#include "player/avp.h"
#include "player/tests/PlayerFixtures.h"
#include "player/tests/PlayerHarness.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace mvx::player::test {
namespace {

// Routes the player's sound into a file for the lifetime of the object.
class DiskAudio {
public:
    explicit DiskAudio(const std::string& file)
    {
        // Any existing driver choice is kept so the destructor can put it back; an unset value and
        // an empty one are both restored by unsetting.
        const char* old = std::getenv("SDL_AUDIODRIVER");
        m_old = old ? old : "";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    }
    ~DiskAudio()
    {
        if (m_old.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", m_old.c_str(), 1);
        // The disk file setting is always removed, never restored.
        unsetenv("SDL_DISKAUDIOFILE");
    }

private:
    std::string m_old;
};

struct Levels {
    size_t frames = 0;
    int peakLeft = 0;
    int peakRight = 0;
};

// Peaks of 16-bit stereo sound.
Levels Measure(const std::string& pcm)
{
    Levels l;
    const auto* s = reinterpret_cast<const int16_t*>(pcm.data());
    // Each frame is one left and one right 16-bit sample, four bytes; a trailing partial frame is
    // ignored.
    l.frames = pcm.size() / 4;
    for (size_t i = 0; i < l.frames; i++) {
        // Taking abs of an int avoids overflow on -32768, which gives a peak of 32768.
        l.peakLeft = std::max(l.peakLeft, std::abs(int(s[2 * i])));
        l.peakRight = std::max(l.peakRight, std::abs(int(s[2 * i + 1])));
    }
    return l;
}

// Plays `path` until the position passes `seconds`; returns the recorded sound.
std::string Record(const std::string& path, double seconds)
{
    mvx::test::TempDir dir;
    const std::string out = dir / "sound.raw";
    {
        DiskAudio disk(out);
        PlayerRun run(64, 48);
        EXPECT_TRUE(run.Start(path));
        EXPECT_TRUE(run.WaitUntil([&] { return avp_get_cur_pos() > seconds; }));
        run.Stop();
    }
    return mvx::test::ReadFile(out);
}

TEST(SoundOutput, FiveOneSoundPlaysAsTwoChannels)
{
    const Levels l = Measure(Record(Clips().sixChannels, 0.8));
    EXPECT_GT(l.frames, 8192u);
    // High peaks on both channels show the six-channel source was heard on each of the two
    // outputs.
    EXPECT_GT(l.peakLeft, 1000);
    EXPECT_GT(l.peakRight, 1000);
}

TEST(SoundOutput, VolumeOffIsSilenceWhileTheClocksRun)
{
    avp_volumon(0);
    // Recording until the position passes 1.0 proves the clocks ran, so zero peaks mean silence
    // rather than a stalled player.
    const Levels off = Measure(Record(Clips().wav, 1.0));  // the position advanced
    avp_volumon(1);
    EXPECT_GT(off.frames, 8192u);
    EXPECT_EQ(off.peakLeft, 0);
    EXPECT_EQ(off.peakRight, 0);

    // The same clip with volume on must be audible, so the silence above comes from the volume
    // setting.
    const Levels on = Measure(Record(Clips().wav, 0.5));
    EXPECT_GT(on.peakLeft, 1000);
}

TEST(SoundOutput, SoundAtALowRateIsHeard)
{
    mvx::test::TempDir dir;
    const std::string low = dir / "low.wav";
    ASSERT_TRUE(WriteToneWav(low, 1, 1000, 2.0));
    const Levels l = Measure(Record(low, 0.5));
    EXPECT_GT(l.peakLeft, 1000);
    EXPECT_GT(l.peakRight, 1000);
}

} // namespace
} // namespace mvx::player::test
