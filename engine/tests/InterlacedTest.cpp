// Interlaced sources: kept as fields (and flagged) where the target codes
// fields at a size that keeps them apart, deinterlaced for every target that
// codes whole pictures, whatever its size.
#include "engine/tests/EngineFixtures.h"
#include "engine/tests/KovexProcess.h"
#include "engine/tests/PictureGrab.h"
#include "tests/fixtures/FixtureGen.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

using namespace mvx::test;

namespace {

AVFieldOrder FieldOrder(const std::string& path)
{
    AVFormatContext* in = nullptr;
    if (avformat_open_input(&in, path.c_str(), nullptr, nullptr) < 0)
        return AV_FIELD_UNKNOWN;
    AVFieldOrder order = AV_FIELD_UNKNOWN;
    if (avformat_find_stream_info(in, nullptr) >= 0) {
        const int v = av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (v >= 0)
            order = in->streams[v]->codecpar->field_order;
    }
    // Reached on every path after a successful open, so the context is closed whether or not a
    // stream was found.
    avformat_close_input(&in);
    return order;
}

// Pixels whose line differs strongly, the same way, from both lines around
// it: the teeth of a comb where two fields of different moments are woven.
int Combs(const Picture& p)
{
    int count = 0;
    // The first and last rows are skipped, since each pixel is compared with a line above and a
    // line below.
    for (int y = 1; y + 1 < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const int up = p.Luma(x, y) - p.Luma(x, y - 1), down = p.Luma(x, y) - p.Luma(x, y + 1);
            // Both differences must pass 40 with the same sign; for example luma 120 between 60
            // and 70 gives 60 and 50, one tooth, while 120 between 60 and 150 counts nothing.
            count += (up > 40 && down > 40) || (up < -40 && down < -40);
        }
    return count;
}

TEST(Interlaced, ProgressiveTargetsAtTheSourceSizeAreDeinterlaced)
{
    const std::string dir = ScratchDir();
    const std::string source = dir + "/fields.mpg";
    ASSERT_TRUE(MakeFixture("mpg", source, {"-t", "1", "-s", "720x576", "-interlaced"}));
    const int sourceCombs = Combs(GrabPicture(source, 0.5));
    // The source must be clearly combed, or the counts below would prove nothing about
    // deinterlacing.
    ASSERT_GT(sourceCombs, 500);
    struct Case {
        const char* name;
        std::vector<std::string> options;
        bool combed;  // fields kept
    } cases[] = {
        {"same.mp4", {"-vcodec", "mpeg4"}, false},
        {"same.avi", {"-vcodec", "mpeg4"}, false},
        {"same.mov", {"-vcodec", "mpeg4"}, false},
        {"same.mpg", {"-f", "dvd", "-vcodec", "mpeg2video", "-r", "25"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The size the queue asks for when the profile leaves it to the source.
        std::vector<std::string> args = {"-@", "-y", "-s", "720x576", "-b", "6000"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {"-an", "-t", "0.00", "-i", source, dir + "/" + c.name});
        const KovexResult r = RunKovex(args);
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        const Picture out = GrabPicture(dir + "/" + c.name, 0.5);
        ASSERT_EQ(out.width, 720);
        ASSERT_EQ(out.height, 576);
        // With 1000 teeth in the source, a target that keeps fields needs more than 500 and a
        // deinterlaced one fewer than 100.
        if (c.combed)
            EXPECT_GT(Combs(out), sourceCombs / 2);
        else
            EXPECT_LT(Combs(out), sourceCombs / 10);
    }
}

TEST(Interlaced, FieldsAreKeptOrDeinterlacedBeforeScaling)
{
    const std::string dir = ScratchDir();
    const std::string source = dir + "/fields.mpg";
    ASSERT_TRUE(MakeFixture("mpg", source, {"-t", "1", "-s", "720x576", "-interlaced"}));
    // The source must be top field first, so targets that keep fields can be checked for that same
    // order.
    ASSERT_EQ(FieldOrder(source), AV_FIELD_TT);
    struct Case {
        const char* name;
        std::vector<std::string> options;
        bool fields;  // the output is coded as fields
    } cases[] = {
        {"dvd.mpg", {"-f", "dvd", "-vcodec", "mpeg2video", "-s", "720x576", "-r", "25", "-b", "5000"}, true},
        {"ntsc.mpg", {"-f", "dvd", "-vcodec", "mpeg2video", "-s", "720x480", "-r", "25", "-b", "5000"}, true},
        {"small.mp4", {"-vcodec", "mpeg4", "-s", "320x240", "-b", "512"}, false},
        {"small.mpg", {"-vcodec", "mpeg2video", "-s", "352x288", "-b", "1150"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"-@", "-y"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {"-an", "-t", "0.00", "-i", source, dir + "/" + c.name});
        const KovexResult r = RunKovex(args);
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        bool deinterlaced = false;
        // Deinterlacing shows as a log line that lists the picture filters and names yadif; it
        // must appear exactly where fields are not kept.
        for (const std::string& line : r.err)
            deinterlaced = deinterlaced || (line.find("Picture filters:") != std::string::npos &&
                                            line.find("yadif") != std::string::npos);
        EXPECT_EQ(deinterlaced, !c.fields) << r.ErrText();
        if (c.fields) {
            // A target that keeps its fields must also keep the source's top-field-first order.
            EXPECT_EQ(FieldOrder(dir + "/" + c.name), AV_FIELD_TT);
        }
    }
}

} // namespace
