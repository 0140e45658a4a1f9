// Where the picture goes in the frame, for the shapes real sources come in.
#include "engine/PictureLayout.h"

#include <gtest/gtest.h>

using mvx::engine::AspectCarriage;
using mvx::engine::LayoutRequest;
using mvx::engine::PictureLayout;

namespace {

// Each case plans one request and compares every output field with worked values. For example,
// 720x576 with 64:45 pixels shows 1024 wide, which is 16:9, so in a 320x240 square-pixel frame it
// becomes 320x180. An upright 9:16 picture on a 4:3 disc (16:15 pixels) at a height of 576 shows
// 324 wide, which is 304 stored pixels, centred at x 208.
TEST(PictureLayout, BoxesTurnsAndCarriesTheShape)
{
    const AspectCarriage square = AspectCarriage::SquarePixels, pixel = AspectCarriage::PixelShape,
                         disc = AspectCarriage::WideOrNarrow, implied = AspectCarriage::ImpliedPixels;
    // These are H.263's implied pixels: 176 times 12/11 gives 192, and 192x144 is 4:3, so a 16:9
    // picture in that frame is 192*9/16, or 108, rows high.
    const AVRational h263{12, 11};
    struct Case {
        const char* name;
        LayoutRequest rq;
        // Expected picture size, frame size and picture offset within the frame, followed by the
        // pixel shape the output should carry.
        int pictureW, pictureH, frameW, frameH, x, y;
        AVRational sar;
    } cases[] = {
        {"16:9 into a 4:3 device", {640, 360, {1, 1}, 0, 0, 0, 0, 0, 320, 240, {0, 0}, square},
         320, 180, 320, 240, 0, 32, {1, 1}},
        {"anamorphic 16:9 disc picture", {720, 576, {64, 45}, 0, 0, 0, 0, 0, 320, 240, {0, 0}, square},
         320, 180, 320, 240, 0, 32, {1, 1}},
        {"4:3 disc picture fills a 4:3 frame", {720, 576, {16, 15}, 0, 0, 0, 0, 0, 320, 240, {0, 0}, square},
         320, 240, 320, 240, 0, 0, {1, 1}},
        {"upright phone clip pillarboxed", {640, 360, {1, 1}, 90, 0, 0, 0, 0, 320, 240, {0, 0}, square},
         136, 240, 320, 240, 96, 0, {1, 1}},
        {"turned clip at its own size", {640, 360, {1, 1}, 270, 0, 0, 0, 0, 0, 0, {0, 0}, square},
         360, 640, 360, 640, 0, 0, {1, 1}},
        {"turned anamorphic pixels turn too", {640, 360, {4, 3}, 90, 0, 0, 0, 0, 0, 0, {0, 0}, pixel},
         360, 640, 360, 640, 0, 0, {3, 4}},
        {"a sliver of difference fills the frame", {856, 480, {1, 1}, 0, 0, 0, 0, 0, 640, 360, {0, 0}, square},
         640, 360, 640, 360, 0, 0, {1, 1}},
        {"the stream carries the shape", {640, 360, {1, 1}, 0, 0, 0, 0, 0, 320, 240, {0, 0}, pixel},
         320, 240, 320, 240, 0, 0, {4, 3}},
        {"an asked aspect is the picture's shape", {320, 240, {1, 1}, 0, 0, 0, 0, 0, 320, 240, {16, 9}, square},
         320, 180, 320, 240, 0, 32, {1, 1}},
        {"a disc says 16:9", {640, 360, {1, 1}, 0, 0, 0, 0, 0, 720, 576, {0, 0}, disc},
         720, 576, 720, 576, 0, 0, {64, 45}},
        {"a disc boxes wider than 16:9", {1280, 544, {1, 1}, 0, 0, 0, 0, 0, 720, 576, {0, 0}, disc},
         720, 436, 720, 576, 0, 64, {64, 45}},
        {"a disc says 4:3 for an upright clip", {640, 360, {1, 1}, 90, 0, 0, 0, 0, 720, 576, {0, 0}, disc},
         304, 576, 720, 576, 208, 0, {16, 15}},
        // H.263's 176x144 shows at 4:3 with the 12:11 pixels its players take.
        {"4:3 fills an H.263 frame", {320, 240, {1, 1}, 0, 0, 0, 0, 0, 176, 144, {0, 0}, implied, h263},
         176, 144, 176, 144, 0, 0, {12, 11}},
        {"16:9 in an H.263 frame", {640, 360, {1, 1}, 0, 0, 0, 0, 0, 176, 144, {0, 0}, implied, h263},
         176, 108, 176, 144, 0, 16, {12, 11}},
        {"a square-pixel 11:9 clip in an H.263 frame",
         {176, 144, {1, 1}, 0, 0, 0, 0, 0, 176, 144, {0, 0}, implied, h263}, 162, 144, 176, 144, 8, 0, {12, 11}},
        // Bars narrower than a block are split at a block's half.
        {"4:3 in a square-pixel 11:9 frame", {320, 240, {1, 1}, 0, 0, 0, 0, 0, 176, 144, {0, 0}, square},
         176, 132, 176, 144, 0, 8, {1, 1}},
        {"crop applies to the upright picture", {640, 360, {1, 1}, 90, 40, 40, 0, 0, 0, 0, {0, 0}, square},
         360, 560, 360, 560, 0, 0, {1, 1}},
    };
    // The expected offsets sit on block boundaries rather than at exact centres. A 180-row picture
    // in 240 rows gives y 32, not 30. Where the bars are under a block wide they split at half a
    // block, so 132 rows in 144 gives y 8, not 6.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureLayout l;
        std::string error;
        // Plan reports failure through its return value and explains it in `error`, which is
        // streamed out if the assertion fails.
        ASSERT_TRUE(PictureLayout::Plan(c.rq, l, error)) << error;
        EXPECT_EQ(l.pictureWidth, c.pictureW);
        EXPECT_EQ(l.pictureHeight, c.pictureH);
        EXPECT_EQ(l.frameWidth, c.frameW);
        EXPECT_EQ(l.frameHeight, c.frameH);
        EXPECT_EQ(l.x, c.x);
        EXPECT_EQ(l.y, c.y);
        // av_cmp_q compares values, so an unreduced ratio such as 128:90 would still match 64:45.
        EXPECT_EQ(av_cmp_q(l.sar, c.sar), 0) << l.sar.num << "/" << l.sar.den;
    }
}

TEST(PictureLayout, RefusesWhatLeavesNoPicture)
{
    std::string error;
    PictureLayout l;
    // Here 360 minus 200 twice, across the turned picture's 360 columns, leaves a negative width.
    LayoutRequest cropAll{640, 360, {1, 1}, 90, 0, 0, 200, 200, 0, 0, {0, 0}, AspectCarriage::SquarePixels};
    EXPECT_FALSE(PictureLayout::Plan(cropAll, l, error));
    // The message names 360x640, the upright size, which shows that cropping is judged after the
    // 90-degree turn.
    EXPECT_NE(error.find("Cropping leaves no picture of the 360x640 input"), std::string::npos) << error;
    LayoutRequest tiny{1, 1, {1, 1}, 0, 0, 0, 0, 0, 0, 0, {0, 0}, AspectCarriage::SquarePixels};
    EXPECT_FALSE(PictureLayout::Plan(tiny, l, error));
    EXPECT_NE(error.find("too small"), std::string::npos) << error;
}

// Covers 150 combinations in all: five pixel shapes, the same five as asked aspects, three
// carriages, and a frame size of either 0x0 or 320x240.
TEST(PictureLayout, ExtremeShapesStayInsideTheFrame)
{
    // Header values no real picture has: the plan still boxes a picture of
    // at least two pixels inside the frame and says a pixel shape that the
    // encoders take (0/1, unsaid, where the shape is too narrow to say),
    // with no arithmetic overflowing on the way.
    const AVRational shapes[] = {{0, 0}, {2147483647, 1}, {1, 2147483647}, {32767, 1}, {1, 32767}};
    const AspectCarriage carriages[] = {AspectCarriage::PixelShape, AspectCarriage::WideOrNarrow,
                                        AspectCarriage::SquarePixels};
    for (const AVRational sar : shapes) {
        for (const AVRational aspect : shapes) {
            for (const AspectCarriage carriage : carriages) {
                for (const int asked : {0, 320}) {
                    SCOPED_TRACE(testing::Message() << "pixels " << sar.num << ":" << sar.den << ", picture "
                                                    << aspect.num << ":" << aspect.den << ", carriage "
                                                    << static_cast<int>(carriage) << ", frame " << asked);
                    // A frame size of 0 asks for the picture's own size. 320 asks for 320 by
                    // 320*3/4, which is 240.
                    const LayoutRequest rq{1920, 1080, sar, 0, 0, 0, 0, 0, asked, asked * 3 / 4, aspect, carriage};
                    PictureLayout l;
                    std::string error;
                    ASSERT_TRUE(PictureLayout::Plan(rq, l, error)) << error;
                    EXPECT_GE(l.pictureWidth, 2);
                    EXPECT_GE(l.pictureHeight, 2);
                    EXPECT_LE(l.x + l.pictureWidth, l.frameWidth);
                    EXPECT_LE(l.y + l.pictureHeight, l.frameHeight);
                    EXPECT_GE(l.x, 0);
                    EXPECT_GE(l.y, 0);
                    // Beyond staying inside the frame, the pixel shape's numerator must lie in 0
                    // to 65535 and its denominator in 1 to 65535. A numerator of 0 stands for an
                    // unstated shape.
                    EXPECT_GE(l.sar.num, 0);
                    EXPECT_GT(l.sar.den, 0);
                    EXPECT_LE(l.sar.num, 65535);
                    EXPECT_LE(l.sar.den, 65535);
                }
            }
        }
    }
}

} // namespace
