// The scheduler's own rules, with the script engine: the overall progress of
// a second run, the news of an engine's end, and the picture size of a
// stream whose pictures do not decode.
#include "frame/CConvertQueue.h"

#include "app/QVORedir.h"
#include "frame/CConvertStarter.h"
#include "frame/tests/QueueFixture.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace mvx;
using mvx::test::PumpEvents;
using mvx::test::PumpEventsUntil;
using mvx::test::QueueFixture;

namespace {

class QueueRun : public ::testing::Test {
protected:
    QueueRun() { fx.UseScriptEngine(); }
    CConvertQueue::Items Items() const
    {
        CConvertQueue::Items items;
        for (const auto& i : owned)
            items.push_back(i.get());
        return items;
    }
    MediaItemData& Add(const wxString& name, const CProfile& profile, int seconds = 8)
    {
        owned.push_back(fx.Item(name, profile, seconds));
        return *owned.back();
    }
    bool RunUntilIdle(CConvertQueue& q)
    {
        return PumpEventsUntil([&] { return !q.Tick(Items()); }, 30000);
    }

    QueueFixture fx;
    std::vector<std::unique_ptr<MediaItemData>> owned;
};

} // namespace

TEST_F(QueueRun, TheOverallProgressCountsThisRunOnly)
{
    auto profile = fx.Profile();
    Add(wxT("a.avi"), *profile, 8);
    Add(wxT("b.avi"), *profile, 8);
    MediaItemData& later = Add(wxT("c.avi"), *profile, 8);
    later.state = ITEM_UNUSABLE;  // kept out of the first run
    CConvertQueue q(2);
    q.QueueAll(Items(), false);
    EXPECT_DOUBLE_EQ(CConvertQueue::SessionLeftTime(Items()), 16.0);
    ASSERT_TRUE(RunUntilIdle(q));

    // A second run of everything: nothing is converted yet, whatever the
    // last run left in the drivers.
    later.state = ITEM_IDLE;
    q.QueueAll(Items(), true);
    EXPECT_DOUBLE_EQ(CConvertQueue::SessionEncodingTime(Items()), 0.0);
    EXPECT_DOUBLE_EQ(CConvertQueue::SessionLeftTime(Items()), 24.0);
    q.Tick(Items());
    EXPECT_LT(CConvertQueue::SessionEncodingTime(Items()), 24.0);
    ASSERT_TRUE(RunUntilIdle(q));
    for (const auto& item : owned)
        EXPECT_FALSE(item->inSession) << "an idle queue has no run";
}

TEST_F(QueueRun, AnEnginesEndIsReportedAtOnce)
{
    auto profile = fx.Profile();
    MediaItemData& item = Add(wxT("a.avi"), *profile);
    CConvertQueue q(1);
    std::atomic<int> ends{0};
    q.SetOnEngineEnded([&] { ++ends; });
    q.QueueAll(Items(), false);
    q.Tick(Items());
    ASSERT_EQ(item.state, ITEM_CONVERTING);
    // No tick runs meanwhile: the news comes from the end itself.
    ASSERT_TRUE(PumpEventsUntil([&] { return ends.load() == 1; }, 30000));
    q.Tick(Items());
    EXPECT_EQ(item.state, ITEM_DONE);
}

TEST_F(QueueRun, AVideoStreamOfUnknownSizeGivesNoPictureSize)
{
    auto profile = fx.Profile();
    MediaItemData& item = Add(wxT("cover.mp3"), *profile);
    _VideoStreamInfo undecoded;
    undecoded.codec = wxT("png");
    item.fileInfo.videoStreams.push_back(undecoded);
    EXPECT_EQ(CConvertStarter::ConvertCommand(item, fx.Out() + wxT("/cover.mp4")).Find(wxT(" -s ")), wxNOT_FOUND);
    item.fileInfo.videoStreams[0].width = 320;
    item.fileInfo.videoStreams[0].height = 240;
    EXPECT_NE(CConvertStarter::ConvertCommand(item, fx.Out() + wxT("/cover.mp4")).Find(wxT(" -s 320x240")),
              wxNOT_FOUND);
}
