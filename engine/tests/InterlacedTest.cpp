// Interlaced sources: kept as fields (and flagged) where the target codes
// fields at a size that keeps them apart, deinterlaced before they are scaled
// down for any other target.
#include "engine/tests/EngineFixtures.h"
#include "engine/tests/KovexProcess.h"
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
    avformat_close_input(&in);
    return order;
}

TEST(Interlaced, FieldsAreKeptOrDeinterlacedBeforeScaling)
{
    const std::string dir = ScratchDir();
    const std::string source = dir + "/fields.mpg";
    ASSERT_TRUE(MakeFixture("mpg", source, {"-t", "1", "-s", "720x576", "-interlaced"}));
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
        for (const std::string& line : r.err)
            deinterlaced = deinterlaced || (line.find("Picture filters:") != std::string::npos &&
                                            line.find("yadif") != std::string::npos);
        EXPECT_EQ(deinterlaced, !c.fields) << r.ErrText();
        if (c.fields) {
            EXPECT_EQ(FieldOrder(dir + "/" + c.name), AV_FIELD_TT);
        }
    }
}

} // namespace
