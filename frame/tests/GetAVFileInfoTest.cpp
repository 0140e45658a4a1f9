/*
 * Tests the probing of media files. It covers stream codecs, sizes, rates and durations of
 * generated fixtures, the text shown for codecs with no decoder, computed PCM bit rates and the
 * splitting of durations. It also checks that unreadable files leave an item unusable. The
 * fixtures are made once into a temporary folder shared by the whole suite, and later tests read
 * them or write new files beside them by name.
 */
#include "frame/GetAVFileInfo.h"
#include "frame/MediaItemData.h"
#include "tests/fixtures/FixtureGen.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <random>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

using mvx::test::ReadFile;
using mvx::test::WriteFile;

class ProbeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The folder is made on the heap and freed in TearDownTestSuite, so one folder outlives
        // every test of the suite.
        s_dir = new mvx::test::TempDir;
        // Two seconds at 176x144 keeps every fixture small; the stream checks below expect this
        // size and length.
        const std::vector<std::string> small = {"-t", "2", "-s", "176x144"};
        for (const char* kind : {"avi", "mp4", "mpg", "wav", "aac", "dat"})
            ASSERT_TRUE(mvx::test::MakeFixture(kind, Path(std::string("clip.") + kind), small)) << kind;
    }
    static void TearDownTestSuite() { delete s_dir; }
    static std::string Path(const std::string& name) { return *s_dir / name; }

    // A copy of a fixture with every `from` replaced by `to` (same length).
    static std::string Patched(const std::string& fixture, const std::string& name,
                               const std::string& from, const std::string& to)
    {
        std::string bytes = ReadFile(Path(fixture));
        // Each search starts again at at + 1 after a replacement. The replacement must be as long
        // as the text it replaces, so that offsets and sizes inside the file still line up.
        for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1))
            bytes.replace(at, from.size(), to);
        EXPECT_TRUE(WriteFile(Path(name), bytes));
        return Path(name);
    }

    static mvx::test::TempDir* s_dir;
};

mvx::test::TempDir* ProbeTest::s_dir = nullptr;

// A phone's clip filmed upright holds sideways pictures and a turn; it is
// listed (and, with the size left to the source, converted) upright.
TEST_F(ProbeTest, TurnedClipsProbeAtTheSizeTheyAreShown)
{
    // A turn of 90 or 270 degrees swaps the 176x144 picture to 144x176; a turn of 180 keeps it.
    const struct { const char* turn; int width, height; } cases[] = {
        {"90", 144, 176}, {"180", 176, 144}, {"270", 144, 176},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.turn);
        const std::string path = Path(std::string("turned") + c.turn + ".mp4");
        ASSERT_TRUE(mvx::test::MakeFixture("mp4", path, {"-t", "1", "-s", "176x144", "-rotate", c.turn}));
        _QVOFileInfo info;
        ASSERT_TRUE(GetAVFileInfo(path, info));
        ASSERT_EQ(info.videoStreams.size(), 1u);
        EXPECT_EQ(info.videoStreams[0].width, c.width);
        EXPECT_EQ(info.videoStreams[0].height, c.height);
    }
}

TEST_F(ProbeTest, GeneratedClipsProbeWithTheirStreams)
{
    struct Case { const char* file; const char* video; const char* audio; };
    const Case cases[] = {
        {"clip.avi", "mpeg4", "mp3"},       {"clip.mp4", "h264", "aac"},
        {"clip.mpg", "mpeg2video", "mp2"},  {"clip.dat", "mpeg1video", "mp2"},
        {"clip.wav", nullptr, "pcm_s16le"}, {"clip.aac", nullptr, "aac"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        MediaItemData item(Path(c.file));
        EXPECT_TRUE(item.Probe());
        EXPECT_EQ(item.state, ITEM_IDLE);
        const _QVOFileInfo& info = item.fileInfo;
        EXPECT_EQ(info.path, Path(c.file));
        EXPECT_EQ(info.hours, 0);
        EXPECT_EQ(info.minutes, 0);
        // The two-second fixtures may probe as 1 or 2 whole seconds, so only the range is checked.
        EXPECT_GE(info.seconds, 1);
        EXPECT_LE(info.seconds, 2);
        // The item's duration equals the probe's whole seconds here because hours and minutes are
        // zero.
        EXPECT_EQ(item.duration, info.seconds);
        EXPECT_NE(info.bitRate, 0);
        if (c.video) {
            ASSERT_EQ(info.videoStreams.size(), 1u);
            EXPECT_EQ(info.videoStreams[0].codec, c.video);
            EXPECT_EQ(info.videoStreams[0].width, 176);
            EXPECT_EQ(info.videoStreams[0].height, 144);
            EXPECT_FLOAT_EQ(info.videoStreams[0].frameRate, 25.f);
        } else {
            EXPECT_TRUE(info.videoStreams.empty());
        }
        ASSERT_EQ(info.audioStreams.size(), 1u);
        EXPECT_EQ(info.audioStreams[0].codec, c.audio);
        EXPECT_EQ(info.audioStreams[0].channels, 2);
        EXPECT_EQ(info.audioStreams[0].sampleRate, 44100);
        EXPECT_GT(info.audioStreams[0].bitRate, 0);
    }
}

// Recordings joined from parts made at other sample rates or channel counts
// are listed with the first part's, where the one found last was shown.
TEST_F(ProbeTest, SoundThatChangesAlongTheFileIsListedAsItsFirstPart)
{
    const struct {
        const char* kind;
        const char* first;  // the first and the last part's option ...
        const char* middle; // ... and the middle part's
        int rate, channels;
    } cases[] = {
        {"ts", "-ar=48000", "-ar=44100", 48000, 2},  {"mpg", "-ar=48000", "-ar=44100", 48000, 2},
        {"ts", "-ar=44100", "-ar=48000", 44100, 2},  {"mpg", "-ar=44100", "-ar=48000", 44100, 2},
        {"ts", "-ac=2", "-ac=1", 44100, 2},          {"ts", "-ac=1", "-ac=2", 44100, 1},
    };
    // n gives each joined file a name of its own, since several cases share a container kind.
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = Path("changing" + std::to_string(n++) + "." + c.kind);
        SCOPED_TRACE(path + " " + c.first + " " + c.middle);
        // Splits an option such as -ar=48000 into the two arguments -ar and 48000, placed after a
        // three-second 160x120 part's own options.
        const auto part = [](const std::string& option) {
            const size_t eq = option.find('=');
            return std::vector<std::string>{"-t", "3", "-s", "160x120", option.substr(0, eq), option.substr(eq + 1)};
        };
        // The first and last parts share one setting and the middle part differs; the expected
        // rate and channels are the first part's.
        ASSERT_TRUE(mvx::test::JoinFixtures(c.kind, path, {part(c.first), part(c.middle), part(c.first)}));
        _QVOFileInfo info;
        ASSERT_TRUE(GetAVFileInfo(path, info));
        ASSERT_EQ(info.audioStreams.size(), 1u);
        EXPECT_EQ(info.audioStreams[0].sampleRate, c.rate);
        EXPECT_EQ(info.audioStreams[0].channels, c.channels);
    }
}

TEST_F(ProbeTest, PcmBitRateIsComputed)
{
    _QVOFileInfo info;
    ASSERT_TRUE(GetAVFileInfo(Path("clip.wav"), info));
    ASSERT_EQ(info.audioStreams.size(), 1u);
    // With no bit rate of its own, PCM gets sample rate times channels times bits per sample:
    // 44100 * 2 * 16 = 1411200 for the 16-bit stereo WAV.
    EXPECT_EQ(info.audioStreams[0].bitRate, 44100 * 2 * 16);

    struct Case { AVCodecID id; int rate; int channels; int64_t own; int expected; };
    // Mu-law and A-law count 8 bits per sample, so 8000 * 1 * 8 = 64000. A bit rate the stream
    // already carries, as for S24LE and AAC, comes back unchanged.
    const Case cases[] = {
        {AV_CODEC_ID_PCM_S16BE, 48000, 2, 0, 48000 * 2 * 16},
        {AV_CODEC_ID_PCM_U16LE, 8000, 1, 0, 8000 * 16},
        {AV_CODEC_ID_PCM_U8, 22050, 1, 0, 22050 * 8},
        {AV_CODEC_ID_PCM_MULAW, 8000, 1, 0, 64000},
        {AV_CODEC_ID_PCM_ALAW, 8000, 2, 0, 128000},
        {AV_CODEC_ID_PCM_S24LE, 48000, 2, 2304000, 2304000},
        {AV_CODEC_ID_AAC, 44100, 2, 128000, 128000},
    };
    for (const Case& c : cases) {
        // Each case gets fresh parameters that are freed after the check, so no layout or rate
        // carries over to the next case.
        AVCodecParameters* par = avcodec_parameters_alloc();
        par->codec_type = AVMEDIA_TYPE_AUDIO;
        par->codec_id = c.id;
        par->sample_rate = c.rate;
        av_channel_layout_default(&par->ch_layout, c.channels);
        par->bit_rate = c.own;
        EXPECT_EQ(mvx::AudioBitRate(par), c.expected) << avcodec_get_name(c.id);
        avcodec_parameters_free(&par);
    }
}

TEST_F(ProbeTest, StreamsWithoutADecoderShowTheirTag)
{
    // The generated AVI's MPEG-4 video carries the tag FMP4; a tag nothing
    // knows leaves the stream without a codec.
    _QVOFileInfo info;
    ASSERT_TRUE(GetAVFileInfo(Patched("clip.avi", "odd.avi", "FMP4", "QZX9"), info));
    ASSERT_EQ(info.videoStreams.size(), 1u);
    EXPECT_EQ(info.videoStreams[0].codec, "QZX9");

    // WAV format tag 1 (PCM) turned into 0x4b1d, which no decoder serves.
    std::string wav = ReadFile(Path("clip.wav"));
    // Confirms that the fmt chunk starts at byte 12 before writing bytes 20 and 21, the format tag
    // named above, low byte first.
    ASSERT_EQ(wav.compare(12, 4, "fmt "), 0);
    wav[20] = 0x1d;
    wav[21] = 0x4b;
    ASSERT_TRUE(WriteFile(Path("odd.wav"), wav));
    ASSERT_TRUE(GetAVFileInfo(Path("odd.wav"), info));
    ASSERT_EQ(info.audioStreams.size(), 1u);
    // Audio with no decoder is named by its numeric tag, written in hex.
    EXPECT_EQ(info.audioStreams[0].codec, "0x4b1d");
}

TEST_F(ProbeTest, CodecTextRules)
{
    AVCodecParameters* par = avcodec_parameters_alloc();
    struct Case { AVMediaType type; AVCodecID id; uint32_t tag; const char* text; };
    // Known ids give the codec's name. With no id, a four-character tag such as DIVX is shown as
    // text and any other tag in hex padded to four digits, so 0x55 reads 0x0055 while 0x12345
    // keeps all five digits.
    const Case cases[] = {
        {AVMEDIA_TYPE_AUDIO, AV_CODEC_ID_MP1, 0, "mp1"},
        {AVMEDIA_TYPE_AUDIO, AV_CODEC_ID_MP2, 0, "mp2"},
        {AVMEDIA_TYPE_AUDIO, AV_CODEC_ID_MP3, 0, "mp3"},
        {AVMEDIA_TYPE_DATA, AV_CODEC_ID_MPEG2TS, 0, "mpeg2ts"},
        {AVMEDIA_TYPE_VIDEO, AV_CODEC_ID_NONE, MKTAG('D', 'I', 'V', 'X'), "DIVX"},
        {AVMEDIA_TYPE_AUDIO, AV_CODEC_ID_NONE, 0x55, "0x0055"},
        {AVMEDIA_TYPE_DATA, AV_CODEC_ID_NONE, 0x12345, "0x12345"},
    };
    for (const Case& c : cases) {
        par->codec_type = c.type;
        par->codec_id = c.id;
        par->codec_tag = c.tag;
        EXPECT_EQ(mvx::StreamCodecText(par), c.text);
    }
    avcodec_parameters_free(&par);
}

TEST(ProbeDuration, SplitsIntoHoursMinutesSecondsAndMicroseconds)
{
    _QVOFileInfo info;
    // 3725500000 microseconds is 3725 s plus 500000 us, and 3725 = 1 * 3600 + 2 * 60 + 5.
    mvx::SplitDuration(3725500000LL, info);
    EXPECT_EQ(info.hours, 1);
    EXPECT_EQ(info.minutes, 2);
    EXPECT_EQ(info.seconds, 5);
    EXPECT_EQ(info.microseconds, 500000);
    EXPECT_EQ(info.hours * 3600 + info.minutes * 60 + info.seconds, 3725);

    // Just under one second leaves every whole field at zero, with the rest in microseconds.
    mvx::SplitDuration(999999, info);
    EXPECT_EQ(info.hours + info.minutes + info.seconds, 0);
    EXPECT_EQ(info.microseconds, 999999);
}

TEST_F(ProbeTest, BadFilesMakeTheItemUnusable)
{
    // The fixed seed gives the same 20000 bytes of noise on every run, so a failure can be
    // repeated.
    std::mt19937 rng(3);
    std::string noise(20000, '\0');
    for (char& c : noise)
        c = static_cast<char>(rng());
    const std::string avi = ReadFile(Path("clip.avi"));
    // Empty files, noise, and real files cut to a few hundred bytes (30 for the WAV). Each must
    // fail to probe and leave the item unusable with a duration of 0.
    const std::pair<const char*, std::string> files[] = {
        {"empty.avi", ""}, {"empty.aac", ""}, {"noise.mpg", noise}, {"noise.aac", noise},
        {"cut.avi", avi.substr(0, 600)}, {"cut.mp4", ReadFile(Path("clip.mp4")).substr(0, 900)},
        {"cut.wav", ReadFile(Path("clip.wav")).substr(0, 30)},
    };
    for (const auto& [name, bytes] : files) {
        ASSERT_TRUE(WriteFile(Path(name), bytes));
        MediaItemData item(Path(name));
        EXPECT_FALSE(item.Probe()) << name;
        EXPECT_EQ(item.state, ITEM_UNUSABLE) << name;
        EXPECT_EQ(item.duration, 0) << name;
    }

    ::mkdir(Path("folder.avi").c_str(), 0755);
    for (const char* name : {"folder.avi", "missing.avi"}) {
        _QVOFileInfo info;
        // Set beforehand so the checks below show that a failed probe clears the duration instead
        // of keeping old values.
        info.hours = 9;
        EXPECT_FALSE(GetAVFileInfo(Path(name), info)) << name;
        EXPECT_EQ(info.hours + info.minutes + info.seconds + info.microseconds, 0);
        EXPECT_TRUE(info.videoStreams.empty() && info.audioStreams.empty());
        MediaItemData item(Path(name));
        EXPECT_FALSE(item.Probe());
        EXPECT_EQ(item.state, ITEM_UNUSABLE);
    }
}

} // namespace
