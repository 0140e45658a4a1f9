// The picture keeps its true shape: a phone's turned clip comes out upright,
// and a picture whose shape differs from the target's frame is letterboxed
// (or pillarboxed), centred, where the target's players show pixels of a
// shape of their own (square, or H.263's 12:11), or says its shape where
// they honour it.
#include "engine/tests/EngineFixtures.h"
#include "engine/tests/KovexProcess.h"
#include "engine/tests/MediaProbe.h"
#include "engine/tests/PictureGrab.h"
#include "tests/fixtures/FixtureGen.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace mvx::test;

namespace {

// The generator's colour bars, left to right across the upright picture.
constexpr int kBarsU[8] = {128, 16, 166, 54, 202, 90, 240, 128};

// How far the bars found along row `y` of the box are from the bars in
// their order (`reversed`: in the mirrored order).
int BarDistance(const Picture& p, const Box& box, int y, bool reversed)
{
    int distance = 0;
    for (int i = 0; i < 8; ++i) {
        const int x = box.x + (2 * i + 1) * box.width / 16;
        distance += std::abs(p.ChromaU(x, y) - kBarsU[reversed ? 7 - i : i]);
    }
    return distance;
}

std::string Source(const std::string& name, const std::vector<std::string>& options)
{
    static const std::string dir = ScratchDir();
    const std::string path = dir + "/" + name;
    std::vector<std::string> all = {"-t", "2"};
    all.insert(all.end(), options.begin(), options.end());
    return MakeFixture(name.substr(name.rfind('.') + 1), path, all) ? path : std::string();
}

struct Case {
    const char* name;
    std::string source;
    std::vector<std::string> options;  // the target's, up to the input
    int width, height;                 // the target's frame
    double aspect;                     // its display aspect
    int shownWidth, shownHeight;       // the picture inside the frame
    double shape;                      // the source's picture as shown upright
};

TEST(PictureShape, TurnedAndWidePicturesKeepTheirShape)
{
    const std::string turned = Source("turned.mp4", {"-s", "640x360", "-rotate", "90"});
    const std::string turnedBack = Source("turned270.mp4", {"-s", "640x360", "-rotate", "270"});
    const std::string upsideDown = Source("turned180.mp4", {"-s", "640x360", "-rotate", "180"});
    const std::string wide = Source("wide.mp4", {"-s", "640x360"});
    const std::string anamorphic = Source("anamorphic.mpg", {"-s", "720x576", "-aspect", "16:9"});
    const std::string standard = Source("standard.mp4", {"-s", "320x240"});
    const std::string phone = Source("phone.mp4", {"-s", "176x144"});
    for (const std::string& s : {turned, turnedBack, upsideDown, wide, anamorphic, standard, phone})
        ASSERT_FALSE(s.empty());
    const std::vector<std::string> ipod = {"-f", "ipod", "-s", "320x240", "-b", "768"};
    const std::vector<std::string> phoneVideo = {"-s", "176x144", "-r", "15", "-b", "128"};
    const std::vector<std::string> dvd = {"-f", "dvd", "-vcodec", "mpeg2video", "-s", "720x576", "-r", "25",
                                          "-b", "5000"};
    const Case cases[] = {
        // Square pixels only: boxed inside the profile's size.
        {"turned-ipod.mp4", turned, ipod, 320, 240, 4.0 / 3, 135, 240, 9.0 / 16},
        {"wide-ipod.mp4", wide, ipod, 320, 240, 4.0 / 3, 320, 180, 16.0 / 9},
        {"anamorphic-flv.flv", anamorphic, {"-s", "320x240", "-b", "384"}, 320, 240, 4.0 / 3, 320, 180, 16.0 / 9},
        {"turned.THM", turned, {"-ifo", "-f", "singlejpeg", "-vframes", "1", "-s", "160x120"}, 160, 120,
         4.0 / 3, 68, 120, 9.0 / 16},
        // The size left to the source: the upright picture's.
        {"turned-auto.mp4", turnedBack, {"-b", "768"}, 360, 640, 360.0 / 640, 360, 640, 9.0 / 16},
        // Players that honour the stream's pixel shape.
        {"upside-down.avi", upsideDown, {"-s", "320x240", "-b", "768"}, 320, 240, 16.0 / 9, 320, 240, 16.0 / 9},
        // A disc says 4:3 or 16:9 and boxes what differs.
        {"wide-dvd.mpg", wide, dvd, 720, 576, 16.0 / 9, 720, 576, 16.0 / 9},
        {"turned-dvd.mpg", turned, dvd, 720, 576, 4.0 / 3, 304, 576, 9.0 / 16},
        // H.263 says no pixel shape: players take its 12:11 pixels.
        {"standard.3gp", standard, phoneVideo, 176, 144, 4.0 / 3, 176, 144, 4.0 / 3},
        {"wide.3gp", wide, phoneVideo, 176, 144, 4.0 / 3, 176, 108, 16.0 / 9},
        {"phone.3gp", phone, phoneVideo, 176, 144, 4.0 / 3, 162, 144, 11.0 / 9},
        {"standard.3g2", standard, phoneVideo, 176, 144, 4.0 / 3, 176, 144, 4.0 / 3},
        {"wide.3g2", wide, phoneVideo, 176, 144, 4.0 / 3, 176, 108, 16.0 / 9},
        {"phone.3g2", phone, phoneVideo, 176, 144, 4.0 / 3, 162, 144, 11.0 / 9},
        {"standard-cif.3g2", standard, {"-s", "352x288", "-r", "15", "-b", "256"}, 352, 288, 4.0 / 3, 352, 288,
         4.0 / 3},
    };
    const std::string dir = ScratchDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = dir + "/" + c.name;
        std::vector<std::string> args = {"-@", "-y", "-ss", "1.00"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {"-an", "-i", c.source, target});
        const KovexResult r = RunKovex(args);
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        const ProbedMedia m = ProbeMedia(target);
        const ProbedStream* v = m.Find("video");
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->width, c.width);
        EXPECT_EQ(v->height, c.height);
        EXPECT_NEAR(v->aspect, c.aspect, 0.02);

        const Picture p = GrabPicture(target, 0.5);
        ASSERT_TRUE(p.Valid());
        const Box box = p.Content();
        EXPECT_NEAR(box.width, c.shownWidth, 6);
        EXPECT_NEAR(box.height, c.shownHeight, 6);
        // In the middle, up to the coders' blocks: a bar is at most half a
        // block wider than the one across from it.
        EXPECT_NEAR(box.x, (c.width - c.shownWidth) / 2, 10);
        EXPECT_NEAR(box.y, (c.height - c.shownHeight) / 2, 10);
        EXPECT_LE(std::abs(box.x - (c.width - box.x - box.width)), 8);
        EXPECT_LE(std::abs(box.y - (c.height - box.y - box.height)), 8);
        // The picture shows in the source's shape, as players size it.
        const double shown = box.width * (v->aspect * v->height / v->width) / box.height;
        EXPECT_NEAR(shown / c.shape, 1.0, 0.02) << shown;
        // Upright: the bars run left to right all the way down.
        for (int y : {box.y + box.height / 4, box.y + box.height / 2, box.y + box.height * 3 / 4}) {
            const int along = BarDistance(p, box, y, false);
            EXPECT_LT(along, 8 * 20) << "row " << y;
            EXPECT_LT(along * 3, BarDistance(p, box, y, true)) << "row " << y;
        }
    }
}

} // namespace
