// DVD options on their way to the input: the back-end path and its field.
#include "player/DvdOptions.h"

#include <gtest/gtest.h>

#include <cstring>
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
