// Snapshot bitmaps: size rules, layout, names, and failures that leave no
// file behind.
#include "player/Picture.h"
#include "player/SnapshotWriter.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <cmath>
#include <csignal>
#include <limits>
#include <sys/resource.h>
#include <unistd.h>

extern "C" {
#include <libavutil/frame.h>
}

namespace mvx::player {
namespace {

using mvx::test::ReadFile;
using mvx::test::TempDir;

// A YUV 4:2:0 picture: top half white, bottom half black, and a pure blue
// block in the bottom-left corner.
FramePtr MarkedPicture(int w, int h)
{
    FramePtr f(av_frame_alloc());
    f->format = AV_PIX_FMT_YUV420P;
    f->width = w;
    f->height = h;
    EXPECT_EQ(av_frame_get_buffer(f.get(), 0), 0);
    for (int y = 0; y < h; y++)
        memset(f->data[0] + y * f->linesize[0], y < h / 2 ? 235 : 16, w);
    for (int y = 0; y < (h + 1) / 2; y++) {
        memset(f->data[1] + y * f->linesize[1], 128, (w + 1) / 2);
        memset(f->data[2] + y * f->linesize[2], 128, (w + 1) / 2);
    }
    for (int y = h - 16; y < h; y++)
        memset(f->data[0] + y * f->linesize[0], 41, 16);
    for (int y = (h - 16) / 2; y < (h + 1) / 2; y++) {
        memset(f->data[1] + y * f->linesize[1], 240, 8);
        memset(f->data[2] + y * f->linesize[2], 110, 8);
    }
    return f;
}

uint32_t Le32(const std::string& s, size_t at)
{
    return uint8_t(s[at]) | uint8_t(s[at + 1]) << 8 | uint8_t(s[at + 2]) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}

struct SizeCase {
    int width, height;
    float aspect;
    int expectedW;
};

class BitmapSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(BitmapSizes, WidthFollowsTheDisplayAspectAndTheFileItsSize)
{
    const SizeCase c = GetParam();
    EXPECT_EQ(BitmapWidth(c.height, c.aspect), c.expectedW);
    TempDir dir;
    const std::string name = dir / "snap.bmp";
    FramePtr pic = MarkedPicture(c.width, c.height);
    ASSERT_EQ(write_bitmap_file(name.c_str(), pic.get(), c.aspect, c.width, c.height,
                                AV_PIX_FMT_YUV420P),
              kSnapshotWritten);
    const std::string bmp = ReadFile(name);
    const size_t expectedSize = 54 + size_t(c.expectedW) * c.height * 3;
    ASSERT_EQ(bmp.size(), expectedSize);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(Le32(bmp, 2), expectedSize);
    EXPECT_EQ(Le32(bmp, 10), 54u);
    EXPECT_EQ(Le32(bmp, 14), 40u);
    EXPECT_EQ(Le32(bmp, 18), uint32_t(c.expectedW));
    EXPECT_EQ(Le32(bmp, 22), uint32_t(c.height));  // positive: bottom-up
    EXPECT_EQ(uint8_t(bmp[26]), 1);
    EXPECT_EQ(uint8_t(bmp[28]), 24);
    EXPECT_EQ(Le32(bmp, 30), 0u);

    // The first stored pixel is the picture's bottom-left one (blue).
    const uint8_t* first = reinterpret_cast<const uint8_t*>(bmp.data()) + 54;
    EXPECT_GT(first[0], 200);
    EXPECT_LT(first[1], 40);
    EXPECT_LT(first[2], 40);

    // Any reader opens it, the right way up.
    wxImage image;
    ASSERT_TRUE(image.LoadFile(name, wxBITMAP_TYPE_BMP));
    EXPECT_EQ(image.GetWidth(), c.expectedW);
    EXPECT_EQ(image.GetHeight(), c.height);
    EXPECT_GT(image.GetRed(c.expectedW - 1, 0), 200);          // top: white
    EXPECT_LT(image.GetRed(c.expectedW - 1, c.height - 1), 40); // bottom: black
    EXPECT_GT(image.GetBlue(0, c.height - 1), 200);             // bottom-left: blue
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapSizes,
    ::testing::Values(SizeCase{640, 480, 4.0f / 3.0f, 640},    // 921,654 bytes
                      SizeCase{720, 480, 4.0f / 3.0f, 640},    // narrower than the stream
                      SizeCase{640, 481, 4.0f / 3.0f, 644},    // 641.33 -> 641 -> 644
                      SizeCase{1280, 720, 16.0f / 9.0f, 1280}));

TEST(SnapshotWriter, BadNamesAndFoldersWriteNothing)
{
    TempDir dir;
    FramePtr pic = MarkedPicture(64, 48);
    auto write = [&](const char* name) {
        return write_bitmap_file(name, pic.get(), 4.0f / 3.0f, 64, 48, AV_PIX_FMT_YUV420P);
    };
    EXPECT_EQ(write(nullptr), kSnapshotNoName);
    mvx::test::ScopedCwd cwd(dir.Path());
    EXPECT_EQ(write("a.b"), kSnapshotNameTooShort);
    EXPECT_EQ(access("a.b", F_OK), -1);
    EXPECT_EQ(write("ab.b"), kSnapshotWritten);
    EXPECT_EQ(write((dir / "missing/folder.bmp").c_str()), kSnapshotCannotCreate);
    EXPECT_EQ(write(dir.Path().c_str()), kSnapshotCannotCreate);  // a folder
}

// A display aspect that asks for no bitmap or a huge one is refused before
// anything is allocated or created.
TEST(SnapshotWriter, ShapesNoBitmapCanHaveAreRefused)
{
    TempDir dir;
    const std::string name = dir / "shape.bmp";
    FramePtr pic = MarkedPicture(64, 48);
    for (float aspect : {1.0e9f, 43689.0f, 2048.0f, std::numeric_limits<float>::infinity(),
                         std::nanf(""), 0.0f, -1.0f, 1.0e-9f}) {
        ASSERT_EQ(write_bitmap_file(name.c_str(), pic.get(), aspect, 64, 48, AV_PIX_FMT_YUV420P),
                  kSnapshotBadSize)
            << aspect;
        EXPECT_EQ(access(name.c_str(), F_OK), -1) << aspect;
    }
    // 48 x 1365.33 = 65536: the widest a bitmap gets, and still only 9 MB.
    EXPECT_EQ(write_bitmap_file(name.c_str(), pic.get(), 1365.33f, 64, 48, AV_PIX_FMT_YUV420P),
              kSnapshotWritten);
    EXPECT_EQ(BitmapWidth(48, 1365.33f), 65536);
}

// A write that fails half-way (the file-size limit stands for a full disk)
// reports the failure and leaves no partial file behind.
TEST(SnapshotWriter, WriteFailingHalfWayRemovesThePartialFile)
{
    TempDir dir;
    const std::string name = dir / "half.bmp";
    FramePtr pic = MarkedPicture(320, 240);
    BgrImage image;
    ASSERT_TRUE(MakeBgrImage(pic.get(), 4.0f / 3.0f, 320, 240, AV_PIX_FMT_YUV420P, image));

    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 50000;
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = WriteBmpFile(name.c_str(), image);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result, kSnapshotWriteFailed);
    EXPECT_EQ(access(name.c_str(), F_OK), -1);
}

// A device that refuses the data fails the write but is never removed.
TEST(SnapshotWriter, FailedWriteToADeviceLeavesTheDevice)
{
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no writable /dev/full";
    FramePtr pic = MarkedPicture(64, 48);
    EXPECT_EQ(write_bitmap_file("/dev/full", pic.get(), 4.0f / 3.0f, 64, 48, AV_PIX_FMT_YUV420P),
              kSnapshotWriteFailed);
    EXPECT_EQ(access("/dev/full", F_OK), 0);
}

} // namespace
} // namespace mvx::player
