/*
 * Builds the media clips the player's tests play, once per test program, in a temporary folder
 * kept until the program exits. It also gives helpers to write a tone WAV, to check pixels for all
 * zeros and to capture a snapshot. Clips() keeps a function-local static filled by MakeClips.
 * MakeClips asks the project's generator for most clips and writes the six-channel WAV itself. It
 * derives the clip with no picture decoder by byte-patching the generated MP4, so that MP4 must
 * exist first.
 */
#include "player/tests/PlayerFixtures.h"

#include "player/SnapshotWriter.h"
#include "player/avp.h"

#include "tests/fixtures/FixtureGen.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace mvx::player::test {

namespace {

using mvx::test::MakeFixture;

// Replaces every occurrence of `from` with `to`, resuming the search just past each inserted `to`
// so the replacement text is never scanned again.
std::string Patched(const std::string& data, const std::string& from, const std::string& to)
{
    std::string out = data;
    for (size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + to.size()))
        out.replace(at, from.size(), to);
    return out;
}

// Appends the low `bytes` bytes of `v`, least significant first, the little-endian order of WAV
// headers; Put(out, 0x1234, 2) appends 0x34 then 0x12.
void Put(std::string& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; i++)
        out.push_back(static_cast<char>(v >> (8 * i)));
}

} // namespace

bool WriteToneWav(const std::string& path, int channels, int rate, double seconds, int claimedRate)
{
    // Truncates: 2.0 s at 48000 Hz is 96000 frames, and with 6 channels of 2 bytes dataBytes is
    // 1,152,000.
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    const uint32_t dataBytes = frames * channels * 2;
    // Only the header takes `claimedRate`; the samples below are still made for `rate`.
    const uint32_t headerRate = claimedRate > 0 ? claimedRate : rate;
    std::string wav = "RIFF";
    // The RIFF size counts the 36 header bytes after this field up to the data chunk, plus the
    // samples.
    Put(wav, 36 + dataBytes, 4);
    wav += "WAVEfmt ";
    Put(wav, 16, 4);
    Put(wav, 1, 2);  // PCM
    Put(wav, channels, 2);
    Put(wav, headerRate, 4);
    // Byte rate is rate × block align: 48000 × 6 × 2 = 576000.
    Put(wav, headerRate * channels * 2, 4);
    Put(wav, channels * 2, 2);
    Put(wav, 16, 2);
    wav += "data";
    Put(wav, dataBytes, 4);
    // A tone on every channel, a different pitch on each, below half the
    // rate.
    const double pitch = std::min(300.0, rate / 8.0);
    for (uint32_t i = 0; i < frames; i++) {
        for (int ch = 0; ch < channels; ch++) {
            const double t = double(i) / rate;
            // Channel ch sounds at pitch × (1 + ch/3), so at 48000 Hz six channels give 300 to 800
            // Hz; an amplitude of 8000 stays well inside 16 bits.
            const double level = 8000 * std::sin(2 * M_PI * pitch * (1 + ch / 3.0) * t);
            // The int16 cast keeps the two's-complement bits of negative levels, which Put then
            // writes as two bytes.
            Put(wav, static_cast<uint16_t>(static_cast<int16_t>(level)), 2);
        }
    }
    return mvx::test::WriteFile(path, wav);
}

namespace {

PlayerClips MakeClips()
{
    // Static so the files outlive each test that reads them.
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
    EXPECT_TRUE(WriteToneWav(c.sixChannels, 6, 48000, 2.0));  // the generator makes at most two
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
    // A function-local static, so the generator runs only on the first call.
    static const PlayerClips clips = MakeClips();
    return clips;
}

bool AllBlack(const std::vector<uint8_t>& pixels)
{
    return std::all_of(pixels.begin(), pixels.end(), [](uint8_t b) { return b == 0; });
}

int TakeSnapshot(wxImage& image)
{
    mvx::test::TempDir dir;
    const std::string name = dir / "snap.bmp";
    // Each call writes into a fresh folder, so an earlier snapshot is never loaded by mistake.
    const int result = avp_capture(name.c_str());
    if (result == kSnapshotWritten) {
        EXPECT_TRUE(image.LoadFile(name, wxBITMAP_TYPE_BMP));
    }
    return result;
}

} // namespace mvx::player::test
