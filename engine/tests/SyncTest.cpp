// Sound and picture stay together: sources with the timing faults of real
// recordings (holes, late starts, irregular frame times) and with their
// streams in any order, each with a white picture and a sound burst at every
// whole second, converted to every family of targets and read back. Every
// track must last the source's length and every mark must sit at its second,
// in both tracks.
#include "engine/tests/KovexProcess.h"
#include "engine/tests/SyncProbe.h"
#include "engine/tests/EngineFixtures.h"
#include "tests/fixtures/FixtureGen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <map>
#include <mutex>

using namespace mvx::test;

namespace {

constexpr double kSeconds = 5;
constexpr double kMarkTolerance = 0.04;
constexpr double kSourceAudioFrame = 1152.0 / 44100;  // the longest of the sources' codecs

struct Source {
    const char* name;
    const char* kind;
    std::vector<std::string> options;
    double videoStart = 0, audioStart = 0;                    // where each stream begins
    double videoHoleFrom = 0, videoHoleTo = 0, audioHoleFrom = 0, audioHoleTo = 0;
};

struct Target {
    const char* name;
    const char* extension;
    std::vector<std::string> options;
    double fps;         // 0: no video
    double audioFrame;  // seconds of one coded sound frame
};

const Source kSources[] = {
    {"clean", "mp4", {}},
    {"sound_hole", "ts", {"-ahole", "2.3:0.7"}, 0, 0, 0, 0, 2.3, 3.0},
    {"picture_hole", "mp4", {"-vhole", "1.5:2"}, 0, 0, 1.5, 3.5},
    {"short_picture_hole", "mkv", {"-vhole", "2.8:0.3"}, 0, 0, 2.8, 3.1},
    {"sound_late", "mp4", {"-adelay", "1.48"}, 0, 1.48},
    {"sound_late_ts", "ts", {"-adelay", "0.6"}, 0, 0.6},
    {"picture_late", "mkv", {"-vdelay", "1.3"}, 1.3, 0},
    {"variable_rate", "mkv", {"-vfr"}},
    // The sound as the first stream, and a stream the engine leaves alone
    // between picture and sound.
    {"sound_first_flv", "flv", {"-soundfirst"}},
    {"sound_first_mp4", "mp4", {"-soundfirst"}},
    {"sound_first_mkv", "mkv", {"-soundfirst"}},
    {"sound_first_avi", "avi", {"-soundfirst"}},
    {"subtitles_between", "mkv", {"-subtitles"}},
};

const Target kTargets[] = {
    {"mp4", "mp4", {"-vcodec", "mpeg4", "-s", "320x240", "-b", "512", "-acodec", "aac", "-ab", "128", "-ar", "44100", "-ac", "2"}, 25, 1024.0 / 44100},
    {"ipod", "m4v", {"-f", "ipod", "-vcodec", "h264", "-s", "320x240", "-b", "512", "-acodec", "aac", "-ab", "128", "-ar", "44100", "-ac", "2"}, 25, 1024.0 / 44100},
    {"mov", "mov", {"-vcodec", "mpeg4", "-s", "320x240", "-r", "29.97", "-acodec", "aac", "-ab", "128", "-ar", "48000", "-ac", "2"}, 29.97, 1024.0 / 48000},
    {"3gp", "3gp", {"-vcodec", "h263", "-s", "176x144", "-b", "128", "-r", "15", "-acodec", "amr_nb", "-ab", "12.2", "-ar", "8000", "-ac", "1"}, 15, 160.0 / 8000},
    {"avi", "avi", {"-vcodec", "mpeg4", "-s", "320x240", "-b", "1024", "-acodec", "mp3", "-ab", "128", "-ar", "44100", "-ac", "2"}, 25, 1152.0 / 44100},
    {"flv", "flv", {"-vcodec", "flv", "-s", "320x240", "-b", "384", "-acodec", "mp3", "-ab", "64", "-ar", "22050", "-ac", "1"}, 25, 1152.0 / 22050},
    {"mpeg1", "mpg", {"-vcodec", "mpeg1video", "-s", "352x288", "-r", "25", "-b", "1150", "-acodec", "mp2", "-ab", "224", "-ar", "44100", "-ac", "2"}, 25, 1152.0 / 44100},
    {"dvd", "mpg", {"-f", "dvd", "-vcodec", "mpeg2video", "-s", "720x576", "-r", "25", "-b", "5000", "-acodec", "ac3", "-ab", "192", "-ar", "48000", "-ac", "2"}, 25, 1536.0 / 48000},
    {"mp3", "mp3", {"-vn", "-acodec", "mp3", "-ab", "128", "-ar", "44100", "-ac", "2"}, 0, 1152.0 / 44100},
};

std::string SourceClip(const Source& s)
{
    static std::mutex lock;
    static std::map<std::string, std::string> made;
    std::lock_guard<std::mutex> guard(lock);
    auto it = made.find(s.name);
    if (it != made.end())
        return it->second;
    const std::string path = ScratchDir() + "/" + s.name + "." + s.kind;
    std::vector<std::string> options = {"-t", "5", "-s", "160x120", "-marks"};
    options.insert(options.end(), s.options.begin(), s.options.end());
    if (!MakeFixture(s.kind, path, options))
        return {};
    return made[s.name] = path;
}

// The whole seconds whose mark the source carries in a stream.
std::vector<int> MarksKept(double start, double holeFrom, double holeTo)
{
    std::vector<int> kept;
    for (int k = 1; k < kSeconds; ++k)
        if (k >= start && !(k >= holeFrom && k < holeTo))
            kept.push_back(k);
    return kept;
}

void ExpectMarksAt(const std::vector<double>& found, const std::vector<int>& seconds, const char* what)
{
    mvx::test::ExpectMarksAt(found, std::vector<double>(seconds.begin(), seconds.end()), kMarkTolerance, what);
}

void PrintTo(const Source& s, std::ostream* os) { *os << s.name; }

// Converts one source to every target family at once (each engine a process
// of its own) and checks each output.
class Sync : public ::testing::TestWithParam<Source> {};

TEST_P(Sync, MarksStayAtTheirSecondAndTracksKeepTheirLength)
{
    const Source& src = GetParam();
    const std::string input = SourceClip(src);
    ASSERT_FALSE(input.empty());
    const std::string dir = ScratchDir();
    std::vector<std::unique_ptr<KovexProcess>> runs;
    for (const Target& tgt : kTargets) {
        std::vector<std::string> args = {"-@", "-y"};
        args.insert(args.end(), tgt.options.begin(), tgt.options.end());
        args.insert(args.end(), {"-t", "0.00", "-i", input, dir + "/" + tgt.name + "." + tgt.extension});
        runs.push_back(std::make_unique<KovexProcess>());
        ASSERT_TRUE(runs.back()->Start(args));
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        const Target& tgt = kTargets[i];
        SCOPED_TRACE(tgt.name);
        const KovexResult r = runs[i]->Wait();
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        // The multiplex keeps up with its streams (the log keeps only 200 lines).
        EXPECT_EQ(r.ErrText().find("underflow"), std::string::npos) << r.ErrText();

        const SyncMarks m = MeasureSync(dir + "/" + tgt.name + "." + tgt.extension);
        ASSERT_TRUE(m.opened);
        ASSERT_TRUE(m.audio.present);
        EXPECT_NEAR(m.audio.start, 0, 0.03);
        // The source's decoder and the target's encoder each fill their last
        // frame up.
        EXPECT_NEAR(m.audio.Length(), kSeconds, kSourceAudioFrame + tgt.audioFrame + 0.005);
        ExpectMarksAt(m.bursts, MarksKept(src.audioStart, src.audioHoleFrom, src.audioHoleTo), "burst");
        if (tgt.fps > 0) {
            ASSERT_TRUE(m.video.present);
            const double frame = 1 / tgt.fps;
            EXPECT_NEAR(m.video.start, 0, frame / 2 + 0.001);
            EXPECT_NEAR(m.video.Length(), kSeconds, frame + 0.001);
            ExpectMarksAt(m.flashes, MarksKept(src.videoStart, src.videoHoleFrom, src.videoHoleTo), "flash");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, Sync, ::testing::ValuesIn(kSources),
                         [](const auto& info) { return std::string(info.param.name); });

// A picture goes to the target's frame slot nearest its time: each mark's
// flash lies within half a target frame of where the source shows it. The
// start points put the source's whole seconds about a third of a target
// frame past a slot, where a picture rounded up would be shown two thirds of
// a frame late.
TEST(SyncSlots, PicturesLandInTheSlotNearestTheirTime)
{
    const struct {
        const char* kind;
        const char* sourceFps;
        double targetFps;
        const char* start;
        std::vector<std::string> target;
    } cases[] = {
        {"flv", "25", 15, "0.048", {"-f", "3gp", "-vcodec", "h263", "-s", "176x144", "-r", "15.00", "-acodec",
                                    "amr_nb", "-ar", "8000", "-ac", "1"}},
        {"mkv", "24", 25, "0.027", {"-f", "mpeg", "-vcodec", "mpeg1video", "-s", "352x288", "-r", "25.00",
                                    "-acodec", "mp2", "-ar", "44100"}},
        {"mp4", "25", 30, "0.0225", {"-vcodec", "mpeg4", "-s", "160x120", "-r", "30.00", "-acodec", "aac",
                                     "-ar", "44100"}},
        {"ts", "24", 29.97, "0.020", {"-vcodec", "mpeg4", "-s", "160x120", "-r", "29.97", "-acodec", "aac",
                                       "-ar", "48000"}},
    };
    const std::string dir = ScratchDir();
    for (const auto& c : cases) {
        const std::string name = std::string(c.kind) + "_" + c.sourceFps + "fps_from_" + c.start;
        SCOPED_TRACE(name);
        const std::string input = dir + "/" + name + "." + c.kind;
        ASSERT_TRUE(MakeFixture(c.kind, input, {"-t", "5", "-s", "160x120", "-r", c.sourceFps, "-marks"}));
        const std::string target = dir + "/" + name + "_out" + (c.targetFps == 25 ? ".mpg" : ".mp4");
        std::vector<std::string> args = {"-@", "-y", "-ss", c.start, "-t", "0.00", "-i", input};
        args.insert(args.end(), c.target.begin(), c.target.end());
        args.push_back(target);
        const KovexResult r = RunKovex(args);
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        const SyncMarks m = MeasureSync(target);
        ASSERT_TRUE(m.opened);
        // A flash that shares its slot with the picture after it is lost.
        EXPECT_EQ(m.flashes.size(), 4u);
        if (m.flashes.size() != 4u)
            continue;
        const double start = std::stod(c.start);
        for (size_t i = 0; i < m.flashes.size(); ++i)
            EXPECT_NEAR(m.flashes[i], double(i + 1) - start, 0.5 / c.targetFps + 1e-6) << "mark " << i + 1;
    }
}

} // namespace
