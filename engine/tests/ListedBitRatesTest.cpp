// Sound bit rates the shipped profiles' lists offer, with the sample rates
// and channels the same lists offer: each is made as asked, or the run
// writes a warning naming the rate used instead; none fails the item.
#include "engine/AudioBitRateFit.h"
#include "engine/tests/EngineFixtures.h"
#include "engine/tests/KovexProcess.h"
#include "engine/tests/MediaProbe.h"
#include "tests/fixtures/FixtureGen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace mvx::test;

namespace {

struct Combination {
    const char* input;   // the kind of generated input
    const char* format;  // target extension
    std::vector<std::string> options;
    int askedKbit;
    int usedKbit;  // 0: as asked
};

// The last warning about the sound's rate: the one naming what was used.
std::string WarningLine(const KovexResult& r)
{
    std::string last;
    for (const std::string& line : r.err)
        if (line.rfind("|Warning>>> ", 0) == 0 && line.find("kbit/s") != std::string::npos)
            last = line;
    return last;
}

} // namespace

TEST(ListedBitRates, MadeAsAskedOrNamedInAWarning)
{
    const Combination cases[] = {
        // MP3 at 22050 Hz is MPEG-2 audio: 160 kbit/s at most.
        {"wav", "mp3", {"-ab", "320", "-ar", "22050"}, 320, 160},
        {"wav", "mp3", {"-ab", "256", "-ar", "22050"}, 256, 160},
        {"wav", "mp3", {"-ab", "192", "-ar", "22050", "-ac", "1"}, 192, 160},
        {"wav", "mp3", {"-ab", "128", "-ar", "22050"}, 128, 0},
        {"wav", "mp3", {"-ab", "320", "-ar", "44100"}, 320, 0},
        // AVI's and FLV's sound is MP3 too.
        {"avi", "avi", {"-ab", "192", "-ar", "22050"}, 192, 160},
        {"avi", "flv", {"-ab", "128", "-ar", "22050"}, 128, 0},
        // MP2 goes to 384 kbit/s; the DVD profile's list offers 448.
        {"avi", "mpg", {"-f", "dvd", "-acodec", "mp2", "-ab", "448", "-ar", "48000", "-s", "720x576", "-r", "25"},
         448, 384},
        {"avi", "mpg", {"-f", "dvd", "-acodec", "mp2", "-ab", "448", "-ar", "48000", "-ac", "1", "-s", "720x576"},
         448, 384},
        {"avi", "mpg", {"-f", "dvd", "-ab", "448", "-ar", "48000", "-s", "720x576"}, 448, 0},
        {"avi", "mpg", {"-ab", "224", "-ar", "44100"}, 224, 0},
    };
    const std::string dir = ScratchDir();
    int n = 0;
    for (const Combination& c : cases) {
        const std::string input = EngineInput(c.input);
        std::string what = c.format;
        for (const std::string& o : c.options)
            what += " " + o;
        SCOPED_TRACE(what);
        const std::string target = dir + "/listed-" + std::to_string(n++) + "." + c.format;
        std::vector<std::string> args = {"-@", "-y"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {"-t", "0.00", "-i", input, target});
        const KovexResult r = RunKovex(args);
        ASSERT_EQ(r.exitCode, 0) << "a listed value never fails the item\n" << r.ErrText();
        const ProbedMedia m = ProbeMedia(target);
        const ProbedStream* sound = m.Find("audio");
        ASSERT_NE(sound, nullptr);
        const std::string warning = WarningLine(r);
        const int made = c.usedKbit ? c.usedKbit : c.askedKbit;
        EXPECT_NEAR(sound->KbitPerSecond(), made, made * 0.05) << r.ErrText();
        if (c.usedKbit) {
            EXPECT_NE(warning.find(std::to_string(c.usedKbit) + " kbit/s is used instead"), std::string::npos)
                << r.ErrText();
            EXPECT_NE(warning.find(std::to_string(c.askedKbit) + " kbit/s"), std::string::npos) << warning;
        } else {
            EXPECT_EQ(warning, "") << "the rate was made as asked";
        }
    }
}

// AAC makes less than it is given when the sound needs no more: at a low
// sample rate, or for sound that is almost silent. The run says what it
// made, and that nothing was chosen in place of the rate asked for: the
// message claimed a rate "used instead".
TEST(ListedBitRates, AnAacRateNotReachedIsNamed)
{
    const std::string dir = ScratchDir();
    const std::string quiet = dir + "/quiet.wav";
    ASSERT_TRUE(MakeFixture("wav", quiet, {"-t", "3", "-amp", "0.00003"}));
    const struct {
        std::string input;
        std::vector<std::string> options;
        bool reached;
    } cases[] = {
        {EngineInput("wav"), {"-ab", "256", "-ar", "22050", "-ac", "1", "-vn"}, false},
        {EngineInput("wav"), {"-ab", "128", "-ar", "44100", "-vn"}, true},
        {quiet, {"-ab", "128", "-ar", "44100", "-vn"}, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input + " " + c.options[1] + " " + c.options[3]);
        const std::string target = dir + "/aac-" + std::to_string(n++) + ".mp4";
        std::vector<std::string> args = {"-@", "-y"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {"-t", "0.00", "-i", c.input, target});
        const KovexResult r = RunKovex(args);
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        const ProbedMedia probed = ProbeMedia(target);
        const ProbedStream* sound = probed.Find("audio");
        ASSERT_NE(sound, nullptr);
        const std::string warning = WarningLine(r);
        if (c.reached) {
            EXPECT_EQ(warning, "");
            continue;
        }
        const int asked = std::stoi(c.options[1]);
        const int made = static_cast<int>(sound->KbitPerSecond());
        ASSERT_LT(made, asked * 9 / 10);
        // The warning names what was made (to a few kbit/s: the container's
        // count and the encoder's differ slightly) and what it was given.
        const size_t at = warning.find(" encoder made ");
        ASSERT_NE(at, std::string::npos) << r.ErrText();
        EXPECT_NEAR(std::stoi(warning.substr(at + 14)), made, 4) << warning;
        EXPECT_NE(warning.find(" kbit/s it was given"), std::string::npos) << warning;
        EXPECT_EQ(warning.find("instead"), std::string::npos) << warning;
    }
}

TEST(ListedBitRates, FitTables)
{
    using mvx::engine::FitAudioBitRate;
    const struct {
        AVCodecID codec;
        int rate, channels;
        long long wanted, used;
    } cases[] = {
        {AV_CODEC_ID_MP3, 22050, 2, 320000, 160000}, {AV_CODEC_ID_MP3, 44100, 2, 320000, 320000},
        {AV_CODEC_ID_MP3, 11025, 1, 128000, 64000},  {AV_CODEC_ID_MP3, 44100, 2, 150000, 128000},
        {AV_CODEC_ID_MP2, 48000, 2, 448000, 384000}, {AV_CODEC_ID_MP2, 22050, 2, 192000, 160000},
        {AV_CODEC_ID_MP2, 48000, 2, 16000, 32000},   {AV_CODEC_ID_AC3, 48000, 2, 448000, 448000},
        {AV_CODEC_ID_AC3, 48000, 2, 700000, 640000}, {AV_CODEC_ID_AAC, 8000, 1, 256000, 48000},
        {AV_CODEC_ID_AAC, 44100, 2, 256000, 256000}, {AV_CODEC_ID_PCM_S16LE, 44100, 2, 5, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitAudioBitRate(c.codec, c.rate, c.channels, c.wanted), c.used)
            << avcodec_get_name(c.codec) << " " << c.rate << " " << c.wanted;
}
