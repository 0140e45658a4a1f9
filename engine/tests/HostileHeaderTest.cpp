// Header values that claim absurd timing: a sound rate of 1 Hz, a frame rate
// of a picture a fortnight or decades. Each conversion ends in seconds with
// a clear error or a target that holds the input's real data, its memory
// stays bounded, and a stop asked for on the way is honoured.
#include "engine/tests/EngineFixtures.h"
#include "engine/tests/KovexProcess.h"
#include "engine/tests/MediaProbe.h"

#include "tests/fixtures/FixtureGen.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

using namespace mvx::test;

namespace {

// A run that held a claimed length's worth of sound or pictures in memory
// passes this within seconds.
#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's shadow memory and quarantine add a few hundred MB.
constexpr long kPeakKb = 1200 * 1024;
#else
constexpr long kPeakKb = 400 * 1024;
#endif
// Only a hung engine needs this long: each of these converts in well under
// a second on an idle machine.
constexpr int kHangMs = 120000;

void Put32(std::string& data, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        data[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t Get32(const std::string& data, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(data[at + i]);
    return v;
}

// A 4 s mono 16-bit WAV whose header says `rate` samples a second.
std::string WavClaiming(int rate)
{
    const std::string made = ScratchDir() + "/made.wav";
    if (!MakeFixture("wav", made, {"-t", "4", "-ac", "1", "-ar", "8000"}))
        return {};
    std::string data = ReadFile(made);
    const size_t fmt = data.find("fmt ");
    if (fmt == std::string::npos || Get32(data, fmt + 12) != 8000)
        return {};
    Put32(data, fmt + 12, static_cast<uint32_t>(rate));      // samples a second
    Put32(data, fmt + 16, static_cast<uint32_t>(rate) * 2);  // bytes a second
    const std::string path = ScratchDir() + "/rate" + std::to_string(rate) + ".wav";
    return WriteFile(path, data) ? path : std::string();
}

// A 3 s AVI whose video stream header had one bit flipped in its scale:
// 25 / 33554433 pictures a second, one every fortnight and a half.
std::string FlippedAvi()
{
    static const std::string path = [] {
        const std::string made = ScratchDir() + "/made.avi";
        if (!MakeFixture("avi", made, {"-t", "3", "-s", "176x144"}))
            return std::string();
        std::string data = ReadFile(made);
        const size_t strh = data.find("strh");
        if (strh == std::string::npos || data.compare(strh + 8, 4, "vids") != 0)
            return std::string();
        const size_t scale = strh + 8 + 20;
        if (Get32(data, scale) != 1 || Get32(data, scale + 4) != 25)
            return std::string();
        Put32(data, scale, Get32(data, scale) ^ 0x02000000);
        const std::string p = ScratchDir() + "/flipped.avi";
        return WriteFile(p, data) ? p : std::string();
    }();
    return path;
}

// Five pictures at one picture in 68 years.
std::string SlowY4m()
{
    static const std::string path = [] {
        constexpr int kW = 64, kH = 48;
        std::string data = "YUV4MPEG2 W64 H48 F1:2147483647 Ip A1:1 C420jpeg\n";
        for (int i = 0; i < 5; ++i)
            data += "FRAME\n" + std::string(kW * kH, static_cast<char>(40 * i + 20)) +
                    std::string(kW * kH / 2, '\x80');
        const std::string p = ScratchDir() + "/slow.y4m";
        return WriteFile(p, data) ? p : std::string();
    }();
    return path;
}

bool Exists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// Runs kovex on `args`; with `stop`, asks it to stop as soon as it reports
// progress. Fails when the engine hangs or grows past kPeakKb (it is then
// killed), so a run that never ends does not take the machine's memory.
KovexResult RunBounded(const std::vector<std::string>& args, bool stop)
{
    KovexProcess p;
    EXPECT_TRUE(p.Start(args));
    const auto start = std::chrono::steady_clock::now();
    bool stopped = !stop;
    long peak = 0;
    for (;;) {
        if (!stopped && p.WaitForOutLine("|Time>>> ", 200)) {
            p.Signal(SIGTERM);
            stopped = true;
        }
        if (p.WaitForEnd(200))
            break;
        peak = std::max(peak, p.PeakKbNow());
        const bool hung = std::chrono::steady_clock::now() - start > std::chrono::milliseconds(kHangMs);
        if (peak > kPeakKb || hung) {
            ADD_FAILURE() << (hung ? "the engine did not end; " : "") << "its memory reached " << peak << " kB";
            p.Signal(SIGKILL);
            break;
        }
    }
    const KovexResult r = p.Wait();
    EXPECT_LT(r.peakKb, kPeakKb);
    return r;
}

std::vector<std::string> Args(const std::string& input, const std::vector<std::string>& profile,
                              const std::string& target)
{
    std::vector<std::string> args = {"-@", "-y", "-t", "0.00", "-i", input};
    args.insert(args.end(), profile.begin(), profile.end());
    args.push_back(target);
    return args;
}

TEST(HostileHeaders, SoundAtAnAbsurdRateIsRefusedAndALowOneConverts)
{
    // 1 Hz: 32000 samples claim nine hours, many days of sound at the
    // target's rate. Refused before a target is begun.
    const std::string refused = ScratchDir() + "/rate1.mp4";
    const KovexResult r = RunBounded(Args(WavClaiming(1), {}, refused), false);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitCode, 1) << r.ErrText();
    EXPECT_TRUE(r.HasErr("|Error>>> ", "header is damaged")) << r.ErrText();
    EXPECT_FALSE(Exists(refused));

    // 1000 Hz is low but real: the 32000 samples last 32 s, converted a
    // second at a time.
    const std::string target = ScratchDir() + "/rate1000.mp4";
    const KovexResult low = RunBounded(Args(WavClaiming(1000), {}, target), false);
    ASSERT_EQ(low.exitCode, 0) << low.ErrText();
    const ProbedMedia m = ProbeMedia(target);
    ASSERT_NE(m.Find("audio"), nullptr);
    EXPECT_NEAR(m.Find("audio")->seconds, 32.0, 0.2);
}

// The app's fixed-rate profiles, and the iPod one that takes the source's rate.
const struct Profile {
    const char* name;
    std::vector<std::string> args;
    const char* extension;
} kProfiles[] = {
    {"3GP", {"-f", "3gp", "-s", "176x144", "-r", "15.00", "-ar", "8000", "-ac", "1"}, "3gp"},
    {"MPEG-1", {"-f", "mpeg", "-s", "352x288", "-r", "25.00"}, "mpg"},
    {"DVD", {"-f", "dvd", "-s", "720x576", "-r", "25.00", "-ar", "48000"}, "mpg"},
    {"iPod", {"-f", "ipod"}, "m4v"},
};
const Profile kMp4{"MP4", {}, "mp4"};

TEST(HostileHeaders, PicturesAreNotRepeatedPastTheInputsData)
{
    // Every picture is a clock break the chain counts on across; the last
    // one's stated length (a fortnight, decades) is one more.
    const struct { std::string input; int pictures; } inputs[] = {{FlippedAvi(), 75}, {SlowY4m(), 5}};
    for (const auto& in : inputs) {
        ASSERT_FALSE(in.input.empty());
        for (const Profile& profile : kProfiles) {
            SCOPED_TRACE(in.input + " to " + profile.name);
            const std::string target = ScratchDir() + "/hostile." + profile.extension;
            const KovexResult r = RunBounded(Args(in.input, profile.args, target), false);
            ASSERT_EQ(r.exitCode, 0) << r.ErrText();
            const ProbedMedia m = ProbeMedia(target);
            const ProbedStream* v = m.Find("video");
            ASSERT_NE(v, nullptr);
            // One slot each, give or take the frame-rate grid's rounding.
            EXPECT_GT(v->seconds, 0.0);
            EXPECT_LE(v->packets, in.pictures + 2);
        }
    }
}

TEST(HostileHeaders, AStopIsHonouredOnTheWay)
{
    // The stop arrives at the first progress line, wherever the engine then
    // is; it ends by itself (having stopped or finished), never by the signal.
    const struct { std::string input; const Profile& profile; } runs[] = {
        {WavClaiming(1), kMp4},
        {WavClaiming(1000), kMp4},
        {FlippedAvi(), kProfiles[0]},
        {FlippedAvi(), kProfiles[2]},
        {SlowY4m(), kProfiles[1]},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.input + " to " + run.profile.name);
        const std::string target = ScratchDir() + "/stopped." + run.profile.extension;
        const KovexResult r = RunBounded(Args(run.input, run.profile.args, target), true);
        EXPECT_EQ(r.signal, 0) << r.ErrText();
        EXPECT_GE(r.exitCode, 0);
    }
}

} // namespace
