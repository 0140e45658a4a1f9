// DVD options on their way to the input: the back-end path and its field.
#include "player/DvdOptions.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

namespace mvx::player {
namespace {

TEST(DvdOptions, StartsWithTheDefaultsAndFillsEveryField)
{
    DvdOptions o;
    FormatParameters p;
    ASSERT_TRUE(o.FillFormatParameters(p));
    EXPECT_EQ(p.initialPause, 1);
    EXPECT_EQ(p.ifo_angle, 1);
    EXPECT_EQ(p.ifo_subtitle, -1);
    EXPECT_EQ(p.ifo_downsampling, 4);
    EXPECT_EQ(p.ifo_out_frame_rate, 3);
    EXPECT_DOUBLE_EQ(p.ifo_volume, 3.0);
    EXPECT_EQ(p.ifo_lum_gain, 128);
    EXPECT_EQ(p.ifo_deinterlace, 3);
    EXPECT_EQ(p.ifo_save_buffer, 10);
    EXPECT_STREQ(p.ifo_ac3_filename, "");
}

TEST(DvdOptions, TitleSetsPlayAtTheirOwnFrameRateUnlessOneIsAsked)
{
    // A PAL title set played at 29.97 fps, the rate for NTSC. The video
    // standard is the top bits of the first byte of the title's video
    // attributes (at 0x200 of its IFO file): 1 PAL, 0 NTSC. The file starts
    // with a title set's identifier, as every title set's IFO file does.
    mvx::test::TempDir dir;
    const auto ifo = [&](const char* name, char attributes) {
        const std::string path = dir / name;
        const std::string id = "DVDVIDEO-VTS";
        std::ofstream out(path, std::ios::binary);
        out << id << std::string(0x200 - id.size(), '\0') << attributes << std::string(0x100, '\0');
        return path;
    };
    const std::string pal = ifo("VTS_01_0.IFO", 0x10);
    const std::string ntsc = ifo("VTS_02_0.ifo", 0x00);
    const struct Case {
        std::string path;
        int asked;  // -1: none asked
        int rate;
    } cases[] = {
        {pal, -1, 2}, {ntsc, -1, 3}, {pal, 3, 3}, {ntsc, 0, 0}, {dir / "clip.mpg", -1, 3}, {"", -1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " asked " + std::to_string(c.asked));
        DvdOptions o;
        if (c.asked >= 0) {
            o.outFrameRate = c.asked;
            o.outFrameRateAsked = true;
        }
        FormatParameters p;
        ASSERT_TRUE(o.FillFormatParameters(p, c.path));
        EXPECT_EQ(p.ifo_out_frame_rate, c.rate);
    }
}

TEST(DvdOptions, LongPathIsCutToItsBufferAndNotHandedToTheInput)
{
    DvdOptions o;
    o.SetBackEndPath(std::string(2000, 'x').c_str());
    EXPECT_EQ(std::string(o.ac3Filename), "ffplay" + std::string(1017, 'x'));

    FormatParameters p;
    std::memset(p.ifo_ac3_filename, 'z', sizeof p.ifo_ac3_filename);
    EXPECT_FALSE(o.FillFormatParameters(p));
    EXPECT_STREQ(p.ifo_ac3_filename, "");  // refused, nothing copied past the field
    EXPECT_EQ(p.ifo_pgc, 0);               // the other options still go
}

TEST(DvdOptions, PathThatFitsTheFieldGoesWhole)
{
    for (const int len : {1, 253}) {  // "ffplay" + 253 = 259 characters
        DvdOptions o;
        const std::string path(len, '/');
        o.SetBackEndPath(path.c_str());
        FormatParameters p;
        ASSERT_TRUE(o.FillFormatParameters(p)) << len;
        EXPECT_EQ(std::string(p.ifo_ac3_filename), "ffplay" + path);
    }
    DvdOptions o;
    o.SetBackEndPath(std::string(254, '/').c_str());
    FormatParameters p;
    EXPECT_FALSE(o.FillFormatParameters(p));
}

} // namespace
} // namespace mvx::player
