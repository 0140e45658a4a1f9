// A start point shows the picture of its time, wherever it falls in a group
// of pictures, in MPEG-2 program streams and VOB files whose groups are
// open and hold B-pictures, as DVD recorders and most MPEG-2 encoders write
// them. A start between two pictures lost the one showing at it, and a key
// picture known only by its decoding time could count as one before the
// start when it is shown after it: decoding began there, and that picture
// was shown from the start point on.
#include "engine/tests/EngineFixtures.h"
#include "engine/tests/KovexProcess.h"
#include "engine/tests/MediaProbe.h"
#include "engine/tests/PictureGrab.h"
#include "engine/tests/SyncProbe.h"
#include "tests/fixtures/FixtureGen.h"
#include "tests/support/PatternIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

using namespace mvx::test;

namespace {

constexpr int kWidth = 720, kHeight = 576;  // the pattern counts 156 pictures at this size
constexpr double kPicture = 1 / 25.0;
constexpr int kGroup = 12;

// The test pattern's picture number shown at `seconds` of a converted file.
int PictureNumberAt(const std::string& path, double seconds)
{
    const Picture p = GrabPicture(path, seconds);
    return p.Valid() ? PatternPictureIndex(p.y.data(), p.width, p.height, p.width, kWidth, kHeight) : -1;
}

// Converts `input` whole, then from a start at every picture of one group
// (from one key picture to the next, both included) and from times between
// pictures, in this group and others: each start's first pictures are
// the ones the whole conversion shows at that time (one picture either way
// for rounding), and the pictures after them follow in step.
void ExpectEveryStartInAGroup(const std::string& input, const std::string& dir)
{
    const std::string whole = dir + "/whole.mp4";
    const KovexResult all = RunKovex({"-@", "-y", "-i", input, whole});
    ASSERT_EQ(all.exitCode, 0) << all.ErrText();
    std::vector<double> starts;
    // The group of the key picture at 1.92 s (picture 48) up to the next
    // key picture at 2.40 s (picture 60).
    for (int k = 0; k <= kGroup; ++k)
        starts.push_back(1.92 + k * kPicture);
    starts.insert(starts.end(), {2.30, 2.38, 1.30, 3.10});
    for (const double from : starts) {
        char start[16];
        std::snprintf(start, sizeof start, "%.2f", from);
        SCOPED_TRACE(std::string("-ss ") + start);
        const std::string target = dir + "/from.mp4";
        const KovexResult r = RunKovex({"-@", "-y", "-ss", start, "-t", "0.60", "-i", input, target});
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        const ProbedMedia m = ProbeMedia(target);
        ASSERT_NE(m.Find("video"), nullptr);
        ASSERT_NE(m.Find("audio"), nullptr);
        EXPECT_NEAR(m.Find("video")->seconds, 0.60, 0.05);
        EXPECT_NEAR(m.Find("audio")->seconds, 0.60, 0.05);
        for (const double into : {0.0, 0.04, 0.08, 0.12, 0.2, 0.4}) {
            const int wanted = PictureNumberAt(whole, from + into);
            ASSERT_GE(wanted, 0) << into;
            EXPECT_NEAR(PictureNumberAt(target, into), wanted, 1) << "at " << into << " s into the target";
        }
    }
}

// The generator's program stream with open groups of 12 pictures, 2
// B-pictures between references, at 25 fps.
bool MakeGroups(const std::string& path)
{
    return MakeFixture("mpg", path, {"-t", "4", "-s", "720x576", "-ar", "48000", "-g", "12", "-bf", "2"});
}

// Leaves the times out of the packet headers of the program stream's
// pictures where a group begins, as recorders that time only some of their
// pictures write them: the header's time flags are cleared and its time
// fields become the stuffing bytes a header may hold.
bool StripGroupTimes(const std::string& path)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string video("\x00\x00\x01\xE0", 4), group("\x00\x00\x01\xB8", 4);
    int stripped = 0;
    for (size_t at = data.find(video); at != std::string::npos && at + 9 < data.size(); at = data.find(video, at + 4)) {
        const size_t length = (static_cast<unsigned char>(data[at + 4]) << 8) | static_cast<unsigned char>(data[at + 5]);
        const auto flags = static_cast<unsigned char>(data[at + 7]);
        const size_t headerLength = static_cast<unsigned char>(data[at + 8]);
        if ((static_cast<unsigned char>(data[at + 6]) & 0xC0) != 0x80 || !(flags & 0xC0) ||
            at + 6 + length > data.size())
            continue;
        const std::string payload = data.substr(at + 9 + headerLength, length - 3 - headerLength);
        if (payload.find(group) == std::string::npos)
            continue;
        data[at + 7] = static_cast<char>(flags & 0x3F);
        std::fill_n(data.begin() + static_cast<long>(at + 9), headerLength, '\xFF');
        ++stripped;
    }
    file.seekp(0);
    file.write(data.data(), static_cast<std::streamsize>(data.size()));
    return stripped > 1 && file.good();
}

TEST(StartPointTable, EveryPictureOfAGroupInAProgramStreamWithBPictures)
{
    // The picture showing at the start point began before it, and the
    // trim left it out: the next picture filled its place.
    const std::string dir = ScratchDir();
    const std::string input = dir + "/groups.mpg";
    ASSERT_TRUE(MakeGroups(input));
    ExpectEveryStartInAGroup(input, dir);
}

TEST(StartPointTable, EveryPictureOfAGroupInAVobWhoseKeyPicturesCarryNoTime)
{
    // Only the decoding time of a key picture was known, and it comes
    // three pictures before the picture is shown: the key picture at 2.40 s
    // counted as one before a start at 2.30 s, decoding began there, and
    // it was shown from the start point on.
    const std::string dir = ScratchDir();
    const std::string input = dir + "/VTS_01_1.VOB";
    ASSERT_TRUE(MakeGroups(input));
    ASSERT_TRUE(StripGroupTimes(input));
    ExpectEveryStartInAGroup(input, dir);
}

// A start point long after the key picture before it: reading starts at
// that key picture, and the sound read from there up to the start point was
// taken for a clock that steps back, its samples counted on from the start
// point: the pictures of the start point came with the sound of the key
// picture's time. The sources mark every whole second with a white picture
// (or a slide show's white slides) and a burst, and lack their sound for a
// second after the start point, so the sound of any other time shows.
TEST(StartPointTable, SoundOfAStartFarAfterItsKeyPicture)
{
    const std::string dir = ScratchDir();
    const struct {
        const char* name;
        const char* kind;
        std::vector<std::string> clip;
        double soundHole;  // the second whose burst the source lacks
        double start, length;
        std::vector<double> slides;  // white slides; empty: a white picture every second
    } cases[] = {
        // One key picture a minute.
        {"key picture a minute", "mp4", {"-t", "62", "-g", "1500", "-ahole", "45.5:1"}, 46, 40, 20, {}},
        {"transport stream", "ts", {"-t", "62", "-g", "1500", "-ahole", "45.5:1"}, 46, 40, 20, {}},
        {"30 s after the key picture", "mp4", {"-t", "62", "-g", "1500", "-ahole", "35.5:1"}, 36, 30, 20, {}},
        // A slide show: each still its own key picture, a white slide after it.
        {"within a 45 s still", "mp4", {"-t", "56", "-slides", "45,8", "-r", "5", "-g", "1", "-ahole", "47.5:1"},
         48, 40, 10, {45}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = dir + "/far." + c.kind;
        std::vector<std::string> clip = {"-s", "160x120", "-marks"};
        clip.insert(clip.end(), c.clip.begin(), c.clip.end());
        ASSERT_TRUE(MakeFixture(c.kind, input, clip));
        char start[16], length[16];
        std::snprintf(start, sizeof start, "%.2f", c.start);
        std::snprintf(length, sizeof length, "%.2f", c.length);
        const std::string target = dir + "/far-out.mp4";
        const KovexResult r = RunKovex({"-@", "-y", "-ss", start, "-t", length, "-i", input, target});
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        EXPECT_EQ(std::count_if(r.err.begin(), r.err.end(),
                                [](const std::string& line) { return line.find("timestamps jump") != std::string::npos; }),
                  0);
        const SyncMarks m = MeasureSync(target);
        ASSERT_TRUE(m.opened);
        EXPECT_NEAR(m.video.Length(), c.length, 0.1);
        EXPECT_NEAR(m.audio.Length(), c.length, 0.1);
        std::vector<double> flashes, bursts;
        for (double second = std::ceil(c.start); second < c.start + c.length - 0.01; ++second) {
            if (c.slides.empty())
                flashes.push_back(second - c.start);
            if (second != c.soundHole)
                bursts.push_back(second - c.start);
        }
        for (const double slide : c.slides)
            flashes.push_back(slide - c.start);
        ExpectMarksAt(m.flashes, flashes, 0.04, "white pictures");
        ExpectMarksAt(m.bursts, bursts, 0.04, "bursts");
    }
}

} // namespace
