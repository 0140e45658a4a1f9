#include "player/tests/PlayerFixtures.h"

#include "tests/fixtures/FixtureGen.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace mvx::player::test {

namespace {

using mvx::test::MakeFixture;

std::string Patched(const std::string& data, const std::string& from, const std::string& to)
{
    std::string out = data;
    for (size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + to.size()))
        out.replace(at, from.size(), to);
    return out;
}

void Put(std::string& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; i++)
        out.push_back(static_cast<char>(v >> (8 * i)));
}

// A 16-bit PCM WAV with six channels (the generator makes at most two):
// a tone on every channel, a different pitch on each.
bool WriteSixChannelWav(const std::string& path, double seconds)
{
    constexpr int kChannels = 6;
    constexpr int kRate = 48000;
    const uint32_t frames = static_cast<uint32_t>(seconds * kRate);
    const uint32_t dataBytes = frames * kChannels * 2;
    std::string wav = "RIFF";
    Put(wav, 36 + dataBytes, 4);
    wav += "WAVEfmt ";
    Put(wav, 16, 4);
    Put(wav, 1, 2);  // PCM
    Put(wav, kChannels, 2);
    Put(wav, kRate, 4);
    Put(wav, kRate * kChannels * 2, 4);
    Put(wav, kChannels * 2, 2);
    Put(wav, 16, 2);
    wav += "data";
    Put(wav, dataBytes, 4);
    for (uint32_t i = 0; i < frames; i++) {
        for (int ch = 0; ch < kChannels; ch++) {
            const double t = double(i) / kRate;
            Put(wav, static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(2 * M_PI * (300 + 100 * ch) * t))), 2);
        }
    }
    return mvx::test::WriteFile(path, wav);
}

PlayerClips MakeClips()
{
    static mvx::test::TempDir dir;  // lives for the test program
    PlayerClips c;
    c.folder = dir.Path();
    c.mp4 = dir / "clip.mp4";
    c.smallMp4 = dir / "small.mp4";
    c.wav = dir / "tone.wav";
    c.videoOnly = dir / "video.avi";
    c.noDecoder = dir / "nodecoder.mp4";
    c.sixChannels = dir / "six.wav";
    c.longWav = dir / "long.wav";
    c.shortWav = dir / "short.wav";
    EXPECT_TRUE(MakeFixture("mp4", c.mp4, {"-t", "4", "-s", "320x240"}));
    EXPECT_TRUE(MakeFixture("mp4", c.smallMp4, {"-t", "1", "-s", "160x120"}));
    EXPECT_TRUE(MakeFixture("wav", c.wav, {"-t", "3"}));
    EXPECT_TRUE(MakeFixture("avi", c.videoOnly, {"-t", "2", "-s", "176x144", "-an"}));
    EXPECT_TRUE(WriteSixChannelWav(c.sixChannels, 2.0));
    EXPECT_TRUE(MakeFixture("wav", c.longWav, {"-t", "10.7", "-ar", "8000", "-ac", "1"}));
    EXPECT_TRUE(MakeFixture("wav", c.shortWav, {"-t", "0.5", "-ar", "8000", "-ac", "1"}));
    // The sample description's codec tag made unknown: the file opens, its
    // picture has no decoder, its sound has one.
    EXPECT_TRUE(mvx::test::WriteFile(
        c.noDecoder, Patched(mvx::test::ReadFile(c.mp4), "avc1", "zzz1")));
    return c;
}

} // namespace

const PlayerClips& Clips()
{
    static const PlayerClips clips = MakeClips();
    return clips;
}

bool AllBlack(const std::vector<uint8_t>& pixels)
{
    return std::all_of(pixels.begin(), pixels.end(), [](uint8_t b) { return b == 0; });
}

} // namespace mvx::player::test
