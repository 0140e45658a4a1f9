// Real conversions by the built engine, checked by reading the outputs back.
#include "engine/tests/EngineFixtures.h"
#include "engine/tests/KovexProcess.h"
#include "engine/tests/MediaProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/TestEnv.h"

using namespace mvx::test;

namespace {

// What the probed output must hold; a null codec means the stream must be absent, and its other
// fields are then not checked.
struct Expect {
    const char* videoCodec;  // null: no video stream
    int width, height;
    const char* audioCodec;  // null: no audio stream
    int sampleRate, channels;
};

struct Case {
    const char* name;
    const char* input;
    // Options go in between the leading switches and the length, in the order the queue writes
    // them.
    std::vector<std::string> options;  // between " -@ -y " and " -t "
    const char* format;                // " -f " when not null
    const char* extension;
    Expect expect;
};

// Builds the argument list in queue order: the switches, the case's options, "-t 0.00" and the
// input, an optional -f, then the target last, where Parse takes it as the target. A length of
// 0.00 converts the whole clip, which is why the checks below expect 3 seconds.
std::vector<std::string> Line(const Case& c, const std::string& target)
{
    std::vector<std::string> args = {"-@", "-y"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {"-t", "0.00", "-i", EngineInput(c.input)});
    if (c.format)
        args.insert(args.end(), {"-f", c.format});
    args.push_back(target);
    return args;
}

class Conversions : public ::testing::TestWithParam<Case> {};

TEST_P(Conversions, WritesTheAskedStreams)
{
    const Case& c = GetParam();
    // An empty path means the input fixture is not there, so the test stops before running the
    // engine on it.
    ASSERT_FALSE(EngineInput(c.input).empty());
    const std::string target = ScratchDir() + "/out." + c.extension;
    const KovexResult r = RunKovex(Line(c, target));
    ASSERT_EQ(r.exitCode, 0) << "signal " << r.signal << "\n" << r.ErrText();
    // The engine's last stderr line is its success message; a run that exits 0 without it has not
    // finished normally.
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.back(), "kovex success.");

    const ProbedMedia m = ProbeMedia(target);
    ASSERT_TRUE(m.opened);
    const ProbedStream* v = m.Find("video");
    const ProbedStream* a = m.Find("audio");
    if (c.expect.videoCodec) {
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->codec, c.expect.videoCodec);
        EXPECT_EQ(v->width, c.expect.width);
        // After the size, the length check allows 2/25 + 0.001 = 0.081 s, two pictures at 25 a
        // second.
        EXPECT_EQ(v->height, c.expect.height);
        // Containers differ in whether the last picture's duration counts.
        EXPECT_NEAR(v->seconds, 3.0, 2.0 / 25 + 0.001);
    } else {
        // A stream that was not asked for, such as with -vn or -an, must not be written at all.
        EXPECT_EQ(v, nullptr);
    }
    if (c.expect.audioCodec) {
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->codec, c.expect.audioCodec);
        EXPECT_EQ(a->sampleRate, c.expect.sampleRate);
        EXPECT_EQ(a->channels, c.expect.channels);
        // Within an audio frame, and the encoder's priming samples.
        EXPECT_NEAR(a->seconds, 3.0, 0.1);
    } else {
        EXPECT_EQ(a, nullptr);
    }
}

// Each case name becomes the test's name through the lambda at the end. Values such as "176x144
// (qcif)" and "1 (mono)" carry the queue's labels, and a plain "qcif" must give 176x144. In
// CropScalePad, 160x100 plus pads of 8+8 and 10+10 gives 176x120. A -target sets the codecs, size
// and rate, for example pal-dvd gives mpeg2video at 720x576 with ac3 at 48000.
INSTANTIATE_TEST_SUITE_P(Engine, Conversions, ::testing::Values(
    Case{"AviToMp4", "avi", {}, nullptr, "mp4", {"mpeg4", 320, 240, "aac", 44100, 2}},
    Case{"Mp4ToPsp", "mp4", {"-vcodec", "mpeg4", "-b", "768", "-s", "320x240", "-acodec", "aac", "-ab", "128"}, "psp", "mp4",
         {"mpeg4", 320, 240, "aac", 44100, 2}},
    Case{"MpgTo3gp", "mpg", {"-s", "176x144 (qcif)", "-ac", "1 (mono)", "-ar", "8000"}, nullptr, "3gp",
         {"h263", 176, 144, "amr_nb", 8000, 1}},
    Case{"AviToIpod", "avi", {"-vcodec", "h264", "-b", "500"}, "ipod", "m4v", {"h264", 320, 240, "aac", 44100, 2}},
    Case{"DatToMpeg", "dat", {"-s", "qcif", "-ab", "64", "-ac", "1"}, "mpeg", "mpg", {"mpeg1video", 176, 144, "mp2", 44100, 1}},
    Case{"Mp4ToAvi", "mp4", {"-vcodec", "msmpeg4", "-acodec", "mp3", "-ar", "22050", "-ac", "2 (stereo)"}, nullptr, "avi",
         {"msmpeg4v3", 320, 240, "mp3", 22050, 2}},
    Case{"AviToFlv", "avi", {"-ar", "22050"}, nullptr, "flv", {"flv1", 320, 240, "mp3", 22050, 2}},
    Case{"WavToMp3", "wav", {"-ab", "128"}, nullptr, "mp3", {nullptr, 0, 0, "mp3", 44100, 2}},
    Case{"WavToAac", "wav", {"-ab", "96"}, "aac", "aac", {nullptr, 0, 0, "aac", 44100, 2}},
    Case{"AacToWav", "aac", {}, nullptr, "wav", {nullptr, 0, 0, "pcm_s16le", 44100, 2}},
    Case{"AviToAmr", "avi", {"-ab", "7.95"}, "amr", "amr", {nullptr, 0, 0, "amr_nb", 8000, 1}},
    Case{"AviToOgg", "avi", {"-acodec", "vorbis"}, "ogg", "ogg", {nullptr, 0, 0, "vorbis", 44100, 2}},
    Case{"AviToMovNoAudio", "avi", {"-an"}, "mov", "mov", {"mpeg4", 320, 240, nullptr, 0, 0}},
    Case{"AviToMp4NoVideo", "avi", {"-vn"}, nullptr, "m4a", {nullptr, 0, 0, "aac", 44100, 2}},
    Case{"PalDvd", "avi", {"-target", "pal-dvd"}, "dvd", "vob", {"mpeg2video", 720, 576, "ac3", 48000, 2}},
    Case{"NtscVcd", "avi", {"-target", "ntsc-vcd"}, "vcd", "mpg", {"mpeg1video", 352, 240, "mp2", 44100, 2}},
    Case{"CropScalePad", "avi", {"-croptop", "20", "-cropbottom", "20", "-s", "160x100", "-padtop", "10",
                                 "-padbottom", "10", "-padleft", "8", "-padright", "8", "-padcolor", "00ff00",
                                 "-deinterlace"}, nullptr, "avi", {"mpeg4", 176, 120, "mp3", 44100, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Conversion, TrimsToStartAndLength)
{
    const std::string target = ScratchDir() + "/trim.mp4";
    // Starts at 1.00 s and converts 1.20 s, so each track must be about 1.2 s long.
    const KovexResult r = RunKovex({"-@", "-y", "-ss", "1.00", "-t", "1.20", "-i", EngineInput("avi"), target});
    ASSERT_EQ(r.exitCode, 0) << r.ErrText();
    const ProbedMedia m = ProbeMedia(target);
    ASSERT_NE(m.Find("video"), nullptr);
    ASSERT_NE(m.Find("audio"), nullptr);
    // The video may be one picture off at 25 a second, while audio gets 0.05 s for its frames.
    EXPECT_NEAR(m.Find("video")->seconds, 1.2, 1.0 / 25 + 0.001);
    EXPECT_NEAR(m.Find("audio")->seconds, 1.2, 0.05);
    // Time lines count from the start point and end at the length converted.
    double last = -1;
    // A line starting with "|Time>>> " carries the seconds converted so far after its 9 prefix
    // characters, and the last one must equal the length asked for.
    for (const auto& line : r.out)
        if (line.rfind("|Time>>> ", 0) == 0)
            last = std::atof(line.c_str() + 9);
    EXPECT_NEAR(last, 1.2, 0.05);
}

TEST(Conversion, FrameRateAspectAndMetadata)
{
    const std::string target = ScratchDir() + "/meta.mp4";
    // The title's control bytes are stored as quotes, and -author is written as the artist tag. At
    // -r 15 a 3-second clip holds 45 pictures, give or take one.
    const KovexResult r = RunKovex({"-@", "-y", "-title", "My \x0b" "Clip\x0b", "-author", "Someone", "-aspect", "16:9",
                                    "-t", "0.00", "-i", EngineInput("mpg"), "-r", "15.00", target});
    ASSERT_EQ(r.exitCode, 0) << r.ErrText();
    const ProbedMedia m = ProbeMedia(target);
    ASSERT_NE(m.Find("video"), nullptr);
    EXPECT_NEAR(m.Find("video")->frameRate, 15.0, 0.01);
    EXPECT_NEAR(m.Find("video")->packets, 45, 1);
    EXPECT_NEAR(m.Find("video")->aspect, 16.0 / 9, 0.01);
    EXPECT_EQ(m.Tag("title"), "My \"Clip\"");
    EXPECT_EQ(m.Tag("artist"), "Someone");
}

TEST(Conversion, ThumbnailRunWritesOnePicture)
{
    const std::string dir = ScratchDir();
    // The queue's thumbnail line, taken at 3.00 s of a 3-second clip: the
    // picture is then taken from near the end.
    for (const char* at : {"1.00", "3.00"}) {
        const std::string target = dir + "/clip" + at + ".THM";
        // -vframes 1 with singlejpeg must write exactly one mjpeg picture at the size asked, and
        // -an keeps sound out.
        const KovexResult r = RunKovex({"-@", "-y", "-ifo", "-ss", at, "-i", EngineInput("mp4"), "-f", "singlejpeg",
                                        "-vframes", "1", "-s", "160x120", "-an", target});
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        const ProbedMedia m = ProbeMedia(target);
        ASSERT_NE(m.Find("video"), nullptr) << at;
        EXPECT_EQ(m.Find("video")->codec, "mjpeg");
        EXPECT_EQ(m.Find("video")->width, 160);
        EXPECT_EQ(m.Find("video")->height, 120);
        EXPECT_EQ(m.Find("video")->packets, 1);
        EXPECT_EQ(m.Find("audio"), nullptr);
    }
}

TEST(Conversion, TwoPassInOneProcessLeavesNoLogs)
{
    // TMPDIR points the run at this empty directory, so any file it leaves there shows up in the
    // listing below.
    mvx::test::TempDir tmp;
    const std::string target = ScratchDir() + "/twopass.avi";
    for (const char* codec : {"mpeg4", "h264"}) {
        // The pass log file is named with a relative parent path, and the run must still leave
        // nothing behind in the temporary directory. Both codecs write the same target, which -y
        // overwrites.
        const KovexResult r = RunKovex({"-@", "-y", "-vcodec", codec, "-b", "400", "-pass", "2", "-passlogfile", "../x",
                                        "-t", "0.00", "-i", EngineInput("avi"), target},
                                       {"TMPDIR=" + tmp.Path()});
        ASSERT_EQ(r.exitCode, 0) << codec << r.ErrText();
        const ProbedMedia m = ProbeMedia(target);
        ASSERT_NE(m.Find("video"), nullptr);
        EXPECT_NEAR(m.Find("video")->seconds, 3.0, 2.0 / 25 + 0.001);
        EXPECT_NE(m.Find("audio"), nullptr);
        // Time lines only grow, across both passes, and end at the length.
        double last = -1;
        for (const auto& line : r.out) {
            if (line.rfind("|Time>>> ", 0) != 0)
                continue;
            const double t = std::atof(line.c_str() + 9);
            // The reported time must never go back, even where one pass ends and the next starts.
            EXPECT_GE(t, last);
            last = t;
        }
        EXPECT_NEAR(last, 3.0, 0.05);
        std::string leftovers;
        // Every entry left in the temporary directory is listed, so the message shows what stayed.
        for (const auto& entry : std::filesystem::directory_iterator(tmp.Path()))
            leftovers += entry.path().string() + " ";
        EXPECT_EQ(leftovers, "") << codec;
    }
}

} // namespace

namespace {

// Sources in the wild end early: a file cut off in the middle of its streams
// converts what it holds, and the target says how long that was.
TEST(Conversion, InputCutOffConvertsWhatItHolds)
{
    const std::string dir = ScratchDir();
    for (const char* kind : {"avi", "mpg"}) {
        SCOPED_TRACE(kind);
        const std::string whole = ReadFile(EngineInput(kind));
        const std::string input = dir + "/cut." + kind;
        // Keeps only the first 60 percent of the bytes, cutting the streams off in the middle.
        ASSERT_TRUE(WriteFile(input, whole.substr(0, whole.size() * 6 / 10)));
        const std::string target = dir + "/cut-" + kind + ".mp4";
        const KovexResult r = RunKovex({"-@", "-y", "-t", "0.00", "-i", input, target});
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        ASSERT_FALSE(r.err.empty());
        EXPECT_EQ(r.err.back(), "kovex success.");
        const ProbedMedia m = ProbeMedia(target);
        for (const char* stream : {"video", "audio"}) {
            const ProbedStream* s = m.Find(stream);
            ASSERT_NE(s, nullptr) << stream;
            // The bounds accept any length clearly above zero and clearly short of the 3-second
            // original.
            EXPECT_GT(s->seconds, 0.5) << stream;
            EXPECT_LT(s->seconds, 2.5) << stream;
        }
    }
}

// The MP4 family is written by our own writer, whose modes differ in their
// file-type brand.
TEST(Conversion, Mp4FamilyGoesThroughOurWriter)
{
    const std::string dir = ScratchDir();
    // Each format must pick its own brand. "M4V " has a trailing space, since a brand is always
    // four bytes.
    struct { const char* format; const char* brand; } cases[] = {
        {"mp4", "isom"}, {"3gp", "3gp4"}, {"3g2", "3g2a"}, {"kddi", "kddi"},
        {"docomo", "mmp4"}, {"psp", "MSNV"}, {"ipod", "M4V "},
    };
    for (const auto& c : cases) {
        const std::string target = dir + "/out." + c.format;
        const KovexResult r = RunKovex({"-@", "-y", "-s", "176x144", "-t", "0.00", "-i", EngineInput("avi"),
                                        "-f", c.format, target});
        ASSERT_EQ(r.exitCode, 0) << c.format << r.ErrText();
        // In an ISO base media file the first box is ftyp: 4 bytes of size, 4 of type, then the
        // 4-byte major brand at offset 8.
        EXPECT_EQ(ReadFile(target).substr(8, 4), c.brand) << c.format;
        const ProbedMedia m = ProbeMedia(target);
        EXPECT_NE(m.Find("video"), nullptr) << c.format;
        EXPECT_NE(m.Find("audio"), nullptr) << c.format;
    }
}

} // namespace
