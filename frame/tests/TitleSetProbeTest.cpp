// The queue's probe of a DVD title set, added by its IFO file.
#include "frame/GetAVFileInfo.h"
#include "frame/MediaItemData.h"
#include "medialib/DiscAccessLibrary.h"
#include "medialib/MediaOpen.h"
#include "medialib/DiscAccessHelper/DiscAccessHelper.h"
#include "tests/support/DvdFixture.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

TEST(TitleSetProbe, StreamsAndTheCellsPlaybackTimes)
{
    mvx::test::TempDir dir;
    mvx::test::DvdTitleSet set;
    ASSERT_TRUE(mvx::test::MakeDvdTitleSet(dir.Path(), set));
    mvx::DiscAccessLibrary::SetFolder(mvx::test::BundleExecutableDir());

    _QVOFileInfo info;
    ASSERT_TRUE(GetAVFileInfo(set.ifo, info));
    ASSERT_EQ(info.videoStreams.size(), 1u);
    ASSERT_EQ(info.audioStreams.size(), 1u);
    EXPECT_EQ(info.videoStreams[0].codec, "ifo_v");
    EXPECT_EQ(info.videoStreams[0].width, 720);
    EXPECT_EQ(info.videoStreams[0].height, 576);
    EXPECT_NEAR(info.videoStreams[0].frameRate, 24000.0 / 1001, 0.001);
    EXPECT_EQ(info.audioStreams[0].codec, "ifo_a");
    EXPECT_EQ(info.audioStreams[0].sampleRate, 44100);
    EXPECT_EQ(info.audioStreams[0].channels, 2);

    // The duration is the first chain's cells' playback times summed, as the
    // back end reads them from the IFO file while the title set is open.
    {
        mvx::InputContextPtr ic;
        ASSERT_EQ(mvx::av_open_input_file(ic, set.ifo, nullptr, 0, nullptr), 0);
        const DAH_PGC_INFO* chains = *mvx::DiscAccessLibrary::Get()->pgcInfo;
        ASSERT_TRUE(chains);
        double sum = 0;
        for (int c = 0; c < chains->pgcs[0].cell_count; ++c)
            sum += chains->pgcs[0].cells[c].duration;
        const double probed = info.hours * 3600.0 + info.minutes * 60.0 + info.seconds + info.microseconds / 1e6;
        EXPECT_NEAR(probed, sum, 1.0 / 25);
        EXPECT_NEAR(probed, 4.0, 0.1);
    }

    MediaItemData item(wxString(set.ifo));
    EXPECT_TRUE(item.Probe());
    EXPECT_EQ(item.duration, 4);
}

} // namespace
