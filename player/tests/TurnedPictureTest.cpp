// A phone's clip is stored on its side with a display matrix that turns it
// upright: the preview shows it upright, letterboxed at its upright shape,
// and its snapshots are upright at the size shown. Judged by content: the
// generator paints its colour bars left to right across the upright picture.
#include "player/Letterbox.h"
#include "player/SnapshotWriter.h"
#include "player/tests/PlayerFixtures.h"
#include "player/tests/PlayerHarness.h"

#include "tests/fixtures/FixtureGen.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <SDL.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace mvx::player::test {
namespace {

// The generator's bars (their chroma U), left to right.
constexpr int kBarsU[8] = {128, 16, 166, 54, 202, 90, 240, 128};

// The chroma U of a pixel's red, green and blue (the studio-range matrix the
// media library's converters use).
double ChromaU(int r, int g, int b)
{
    return 128 - 0.148 * r - 0.291 * g + 0.439 * b;
}

using PixelAt = std::function<void(int x, int y, int& r, int& g, int& b)>;

// The mean chroma U of each of the eight bars across `box`.
std::vector<double> BarsAcross(const Rect& box, const PixelAt& pixel)
{
    std::vector<double> bars;
    for (int i = 0; i < 8; i++) {
        const int x0 = box.x + (4 * i + 1) * box.w / 32;
        const int x1 = box.x + (4 * i + 3) * box.w / 32;
        double sum = 0;
        int n = 0;
        for (int y = box.y; y < box.y + box.h; y += 2) {
            for (int x = x0; x < x1; x++) {
                int r = 0, g = 0, b = 0;
                pixel(x, y, r, g, b);
                sum += ChromaU(r, g, b);
                n++;
            }
        }
        bars.push_back(sum / n);
    }
    return bars;
}

// Whether the bars across `box` are the generator's, in their order: their
// U values go up and down with the generator's (a correlation near 1) and
// as far. Upside down they go the other way (near -1); on its side the
// picture has its bars top to bottom, so that every column averages them
// all and they hardly differ.
::testing::AssertionResult Upright(const Rect& box, const PixelAt& pixel)
{
    const std::vector<double> bars = BarsAcross(box, pixel);
    double mean = 0;
    for (double u : bars)
        mean += u / 8;
    double cross = 0, own = 0, theirs = 0;
    for (int i = 0; i < 8; i++) {
        const double d = bars[i] - mean, e = kBarsU[i] - 128;
        cross += d * e;
        own += d * d;
        theirs += e * e;
    }
    const double correlation = own > 0 ? cross / std::sqrt(own * theirs) : 0;
    const double spread = std::sqrt(own / theirs);
    std::string found;
    for (double u : bars)
        found += " " + std::to_string(int(std::lround(u)));
    if (correlation > 0.95 && spread > 0.3)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "bars' U" << found << ": correlation " << correlation
                                         << ", spread " << spread;
}

struct TurnCase {
    int turn;
    int shownW, shownH;  // the clip is stored 320x240
};

class TurnedClip : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TurnedClip, PreviewAndSnapshotAreUpright)
{
    const TurnCase c = GetParam();
    const std::string clip = Clips().folder + "/turned" + std::to_string(c.turn) + ".mp4";
    ASSERT_TRUE(mvx::test::MakeFixture(
        "mp4", clip, {"-t", "1", "-s", "320x240", "-rotate", std::to_string(c.turn)}));

    // A square surface: the upright shape decides where the bars are.
    constexpr int kSide = 320;
    PlayerRun run(kSide, kSide);
    ASSERT_TRUE(run.Start(clip));
    ASSERT_TRUE(run.WaitUntil([&] { return !AllBlack(run.CopySurface()); }));
    const Rect box = ComputeLetterbox(float(c.shownW) / c.shownH, kSide, kSide);
    const std::vector<uint8_t> screen = run.CopySurface();
    const int pitch = run.Surface()->pitch;
    const auto onScreen = [&](int x, int y, int& r, int& g, int& b) {
        const uint8_t* p = screen.data() + y * pitch + x * 3;
        b = p[0];
        g = p[1];
        r = p[2];
    };
    EXPECT_TRUE(Upright(box, onScreen)) << "screen";
    // Black bars beside the upright picture, not across it.
    int r = 0, g = 0, b = 0;
    onScreen(box.x > 0 ? box.x / 2 : kSide / 2, box.y > 0 ? box.y / 2 : kSide / 2, r, g, b);
    EXPECT_EQ(r + g + b, 0);

    wxImage image;
    ASSERT_EQ(TakeSnapshot(image), kSnapshotWritten);
    run.Stop();
    EXPECT_EQ(image.GetWidth(), c.shownW);
    EXPECT_EQ(image.GetHeight(), c.shownH);
    const auto inSnapshot = [&](int x, int y, int& r, int& g, int& b) {
        r = image.GetRed(x, y);
        g = image.GetGreen(x, y);
        b = image.GetBlue(x, y);
    };
    EXPECT_TRUE(Upright({0, 0, image.GetWidth(), image.GetHeight()}, inSnapshot)) << "snapshot";
}

INSTANTIATE_TEST_SUITE_P(QuarterTurns, TurnedClip,
                         ::testing::Values(TurnCase{0, 320, 240}, TurnCase{90, 240, 320}, TurnCase{180, 320, 240},
                                           TurnCase{270, 240, 320}),
                         [](const auto& info) { return std::to_string(info.param.turn); });

} // namespace
} // namespace mvx::player::test
