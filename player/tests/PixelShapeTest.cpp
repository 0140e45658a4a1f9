// A file whose header gives its pixels a shape no picture has (a pasp box of
// 32767:1) plays with square pixels, and its snapshot is written at the
// picture's own size: the snapshot button must not ask for gigabytes.
#include "player/PlayerInternal.h"
#include "player/SnapshotWriter.h"
#include "player/VideoState.h"
#include "player/tests/PlayerFixtures.h"
#include "player/tests/PlayerHarness.h"

#include "tests/fixtures/FixtureGen.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <SDL.h>

#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

namespace mvx::player::test {
namespace {

void PutBe32(std::string& data, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        data[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// The stream's sample aspect as the media library reads it.
AVRational FileSampleAspect(const std::string& path)
{
    AVFormatContext* ic = nullptr;
    AVRational sar{0, 1};
    if (avformat_open_input(&ic, path.c_str(), nullptr, nullptr) == 0) {
        if (avformat_find_stream_info(ic, nullptr) >= 0 && ic->nb_streams > 0)
            sar = ic->streams[0]->sample_aspect_ratio;
        avformat_close_input(&ic);
    }
    return sar;
}

TEST(PixelShape, AShapeNoPictureHasPlaysSquareAndSnapshotsAtThePicturesSize)
{
    const std::string clip = Clips().folder + "/pasp32767.mp4";
    ASSERT_TRUE(mvx::test::MakeFixture("mp4", clip, {"-t", "1", "-s", "640x480", "-aspect", "16:9", "-an"}));
    std::string data = mvx::test::ReadFile(clip);
    const size_t pasp = data.find("pasp");
    ASSERT_NE(pasp, std::string::npos);
    PutBe32(data, pasp + 4, 32767);  // horizontal spacing
    PutBe32(data, pasp + 8, 1);      // vertical spacing
    ASSERT_TRUE(mvx::test::WriteFile(clip, data));
    const AVRational sar = FileSampleAspect(clip);
    ASSERT_EQ(sar.num, 32767);
    ASSERT_EQ(sar.den, 1);

    PlayerRun run(320, 240);
    ASSERT_TRUE(run.Start(clip));
    ASSERT_TRUE(run.WaitUntil([] { return CurrentStream() && CurrentStream()->PicturesShown() > 0; }));
    wxImage image;
    ASSERT_EQ(TakeSnapshot(image), kSnapshotWritten);
    EXPECT_EQ(image.GetWidth(), 640);
    EXPECT_EQ(image.GetHeight(), 480);

    // The picture fills the 4:3 surface: no line across a black screen.
    const std::vector<uint8_t> screen = run.CopySurface();
    const int pitch = run.Surface()->pitch;
    for (const auto& [x, y] : {std::pair{1, 1}, {318, 1}, {1, 238}, {318, 238}, {160, 60}}) {
        const uint8_t* p = screen.data() + y * pitch + x * 3;
        EXPECT_GT(p[0] + p[1] + p[2], 0) << x << "," << y;
    }
}

} // namespace
} // namespace mvx::player::test
