#include "frame/CConvertQueue.h"

#include "app/EngineMutex.h"
#include "app/QVORedir.h"
#include "frame/tests/QueueFixture.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/filename.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

using namespace mvx;
using mvx::test::PumpEvents;
using mvx::test::QueueFixture;

namespace {

class QueueTest : public ::testing::Test {
protected:
    QueueTest() { fx.UseScriptEngine(); }

    CConvertQueue::Items Items() const
    {
        CConvertQueue::Items items;
        for (const auto& i : owned)
            items.push_back(i.get());
        return items;
    }
    MediaItemData& Add(const wxString& name, const CProfile& profile)
    {
        owned.push_back(fx.Item(name, profile));
        return *owned.back();
    }
    int Count(MediaItemState state) const
    {
        return static_cast<int>(std::count_if(owned.begin(), owned.end(),
                                              [&](const auto& i) { return i->state == state; }));
    }
    // Ticks until the queue is idle; returns the most engines seen at once.
    int RunUntilIdle(CConvertQueue& q, int timeoutMs = 30000)
    {
        int most = 0;
        for (int waited = 0; waited < timeoutMs; waited += 100) {
            const bool busy = q.Tick(Items());
            most = std::max(most, Count(ITEM_CONVERTING));
            if (!busy)
                break;
            PumpEvents(100);
        }
        return most;
    }

    QueueFixture fx;
    std::vector<std::unique_ptr<MediaItemData>> owned;
};

} // namespace

TEST_F(QueueTest, LimitOfTwoStartsTwoAndTheThirdWaits)
{
    auto profile = fx.Profile();
    Add(wxT("a.avi"), *profile);
    Add(wxT("b.avi"), *profile);
    Add(wxT("c.avi"), *profile);
    CConvertQueue q(2);
    bool idleReported = false;
    q.SetOnIdle([&] { idleReported = true; });

    q.QueueAll(Items(), false);
    EXPECT_EQ(Count(ITEM_QUEUED), 3);
    q.Tick(Items());
    EXPECT_EQ(Count(ITEM_CONVERTING), 2);
    EXPECT_EQ(owned[2]->state, ITEM_QUEUED);
    EXPECT_EQ(q.GetRunning(), 2);

    EXPECT_LE(RunUntilIdle(q), 2);
    EXPECT_EQ(Count(ITEM_DONE), 3);
    EXPECT_EQ(q.GetRunning(), 0);
    EXPECT_TRUE(idleReported);
    for (const wxChar* name : {wxT("/a.mp4"), wxT("/b.mp4"), wxT("/c.mp4")})
        EXPECT_TRUE(wxFileExists(fx.Out() + name)) << name;
    // The run is over once the queue is idle: the next one counts afresh.
    EXPECT_NEAR(CConvertQueue::SessionEncodingTime(Items()), 0, 0.01);
    EXPECT_NEAR(CConvertQueue::SessionLeftTime(Items()), 0, 0.01);
}

TEST_F(QueueTest, PauseThenResumeFinishes)
{
    auto profile = fx.Profile();
    MediaItemData& item = Add(wxT("a.avi"), *profile);
    CConvertQueue q(2);
    q.QueueAll(Items(), false);
    q.Tick(Items());
    ASSERT_TRUE(mvx::test::PumpEventsUntil([&] { return wxFileName::GetSize(item.target) > 0; }, 10000));

    EXPECT_EQ(q.PauseAll(Items()), 0);
    EXPECT_EQ(item.state, ITEM_PAUSED);
    // The stop signal takes effect a little later; from then on nothing grows.
    ASSERT_TRUE(mvx::test::WaitForStopped(item.GetDriver()->GetProcessId(), true, 10000));
    const wxULongLong before = wxFileName::GetSize(item.target);
    PumpEvents(800);
    EXPECT_EQ(wxFileName::GetSize(item.target), before) << "a paused engine writes nothing";
    EXPECT_FALSE(CConvertQueue::IsEncoding(Items(), true));
    EXPECT_TRUE(CConvertQueue::IsEncoding(Items(), false));

    q.QueueAll(Items(), false);
    EXPECT_EQ(item.state, ITEM_RESUMING);
    q.Tick(Items());
    EXPECT_EQ(item.state, ITEM_CONVERTING);
    RunUntilIdle(q);
    EXPECT_EQ(item.state, ITEM_DONE);
    EXPECT_EQ(wxFileName::GetSize(item.target), 8u);
}

TEST_F(QueueTest, PauseThatMeetsTheEnginesEndLeavesNoRowStuck)
{
    auto profile = fx.Profile();
    MediaItemData& item = Add(wxT("a.avi"), *profile);
    CConvertQueue q(2);
    q.QueueAll(Items(), false);
    q.Tick(Items());
    ASSERT_EQ(item.state, ITEM_CONVERTING);
    {
        // The engine ends, and the pause comes before its end is reported
        // (the report waits for the engines' lock, as on a busy machine it
        // waits for its thread to run).
        wxMutexLocker reportsWait(g_mutex);
        const long pid = item.GetDriver()->GetProcessId();
        for (int waited = 0; !mvx::test::ProcessGone(pid) && waited < 30000; waited += 20)
            wxMilliSleep(20);
        ASSERT_TRUE(mvx::test::ProcessGone(pid));
        EXPECT_EQ(q.PauseAll(Items()), 0);
        ASSERT_EQ(item.state, ITEM_PAUSED);
    }
    ASSERT_TRUE(mvx::test::PumpEventsUntil([&] { return !item.GetDriver()->IsChildRunning(); }, 30000));

    // Encode again: the row takes the engine's result instead of waiting
    // for an engine that is no more.
    q.QueueAll(Items(), false);
    ASSERT_EQ(item.state, ITEM_RESUMING);
    RunUntilIdle(q);
    EXPECT_EQ(item.state, ITEM_DONE);
    EXPECT_EQ(q.GetRunning(), 0);
    EXPECT_EQ(wxFileName::GetSize(item.target), 8u);
}

TEST_F(QueueTest, StopRemovesAnUnplayableTargetAndUnqueues)
{
    // The engine may also have ended on the stop request before the stop
    // reaches its item.
    for (const bool endedFirst : {false, true}) {
        SCOPED_TRACE(endedFirst);
        owned.clear();
        auto profile = fx.Profile();
        MediaItemData& slow = Add(wxT("slow.avi"), *profile);
        MediaItemData& waiting = Add(wxT("w.avi"), *profile);
        CConvertQueue q(1);
        q.Starter().SetOverwrite(true);
        q.QueueAll(Items(), false);
        q.Tick(Items());
        ASSERT_TRUE(mvx::test::PumpEventsUntil([&] { return wxFileExists(slow.target); }, 10000));
        PumpEvents(300);
        if (endedFirst) {
            slow.GetDriver()->RequestStop();
            ASSERT_TRUE(mvx::test::PumpEventsUntil([&] { return !slow.GetDriver()->IsChildRunning(); }, 10000));
        }
        q.StopAll(Items());
        EXPECT_EQ(slow.state, ITEM_STOPPED);
        EXPECT_EQ(waiting.state, ITEM_IDLE);
        EXPECT_EQ(q.GetRunning(), 0);
        // The script's target is no media: a stopped run leaves none rather
        // than a file that cannot be played.
        EXPECT_FALSE(wxFileExists(slow.target));
        EXPECT_FALSE(slow.GetDriver()->IsChildRunning());
    }
}

TEST_F(QueueTest, FailedEngineDeletesItsTarget)
{
    auto profile = fx.Profile();
    MediaItemData& item = Add(wxT("fail.avi"), *profile);
    CConvertQueue q(2);
    q.QueueAll(Items(), false);
    RunUntilIdle(q);
    EXPECT_EQ(item.state, ITEM_FAILED);
    EXPECT_FALSE(item.target.empty());
    EXPECT_FALSE(wxFileExists(item.target));
    EXPECT_TRUE(wxFileExists(item.source));
}

TEST_F(QueueTest, ClashNamingAndOverwrite)
{
    auto profile = fx.Profile();
    mvx::test::WriteFile(std::string((fx.Out() + wxT("/b.mp4")).utf8_str()), "old");
    MediaItemData& first = Add(wxT("b.avi"), *profile);
    MediaItemData& second = Add(wxT("b.avi"), *profile);
    CConvertQueue q(2);
    q.QueueAll(Items(), false);
    RunUntilIdle(q);
    EXPECT_EQ(first.target, fx.Out() + wxT("/b-1.mp4"));
    EXPECT_EQ(second.target, fx.Out() + wxT("/b-2.mp4"));

    // Overwriting: b.mp4 is written again, and the second item, converting
    // at the same time, does not write into it too.
    q.Starter().SetOverwrite(true);
    q.QueueAll(Items(), true);
    RunUntilIdle(q);
    EXPECT_EQ(first.target, fx.Out() + wxT("/b.mp4"));
    EXPECT_EQ(second.target, fx.Out() + wxT("/b-3.mp4"));
    EXPECT_EQ(mvx::test::ReadFile(std::string(first.target.utf8_str())), "xxxxxxxx");
}

TEST_F(QueueTest, NeverWritesOverItsSource)
{
    auto profile = fx.Profile("mp4", "avi");
    // The source sits in the output folder with the target's name.
    g_pref.PutString(wxT("OutputDir"), fx.Dir(), wxT("Preferences"));
    g_pref.PutString(wxT("Overwrite"), wxT("1"), wxT("Preferences"));
    CConvertQueue q(1);
    MediaItemData& item = Add(wxT("b.avi"), *profile);
    q.QueueAll(Items(), false);
    RunUntilIdle(q);
    EXPECT_EQ(item.target, fx.Dir() + wxT("/b-1.avi"));
    EXPECT_EQ(mvx::test::ReadFile(std::string(item.source.utf8_str())), "source");
}

TEST_F(QueueTest, PspTargetGetsItsThumbnail)
{
    auto profile = fx.Profile("psp", "mp4");
    MediaItemData& item = Add(wxT("clip.avi"), *profile);
    CConvertQueue q(1);
    q.QueueAll(Items(), false);
    RunUntilIdle(q);
    EXPECT_EQ(item.state, ITEM_DONE);
    EXPECT_EQ(mvx::test::ReadFile(std::string((fx.Out() + wxT("/clip.THM")).utf8_str())), "thm");
}

// Two PSP conversions of one name into one folder, with profiles that give
// the movies different extensions: the thumbnail the first one writes is
// taken for the second, whatever the overwrite setting.
TEST_F(QueueTest, AThumbnailBeingWrittenIsNotTakenAgain)
{
    g_pref.PutString(wxT("Overwrite"), wxT("1"), wxT("Preferences"));
    auto mp4 = fx.Profile("psp", "mp4");
    auto m4v = fx.Profile("psp", "m4v");
    MediaItemData& first = Add(wxT("clip.avi"), *mp4);
    MediaItemData& second = Add(wxT("clip.avi"), *m4v);
    CConvertQueue q(2);
    q.QueueAll(Items(), false);
    RunUntilIdle(q, 60000);
    EXPECT_EQ(first.target, fx.Out() + wxT("/clip.mp4"));
    EXPECT_EQ(second.target, fx.Out() + wxT("/clip-1.m4v"));
    EXPECT_EQ(mvx::test::ReadFile(std::string((fx.Out() + wxT("/clip-1.THM")).utf8_str())), "thm");
    EXPECT_EQ(first.state, ITEM_DONE);
    EXPECT_EQ(second.state, ITEM_DONE);
}

TEST_F(QueueTest, AwkwardSourcePathReachesTheEngineUnchanged)
{
    auto profile = fx.Profile();
    MediaItemData& item = Add(wxT("we \"said\" a\\b.avi"), *profile);
    CConvertQueue q(1);
    q.QueueAll(Items(), false);
    RunUntilIdle(q);
    EXPECT_EQ(item.state, ITEM_DONE);
    const std::string calls = mvx::test::ReadFile(fx.CallLog());
    EXPECT_EQ(wxString::FromUTF8(calls), item.source + wxT("|") + item.target + wxT("\n"));
}

TEST_F(QueueTest, LimitChanges)
{
    CConvertQueue q(2);
    q.SetMaxProgressNum(4);
    EXPECT_EQ(q.GetLimit(), 4);
    q.SetMaxProgressNum(1);
    EXPECT_EQ(q.GetLimit(), 4);  // applies once no engine runs
    auto profile = fx.Profile();
    Add(wxT("a.avi"), *profile);
    q.QueueAll(Items(), false);
    RunUntilIdle(q);
    EXPECT_EQ(q.GetLimit(), 1);
}

TEST_F(QueueTest, ThumbnailThatFailsOrHangsDoesNotHoldTheConversionBack)
{
    auto profile = fx.Profile("psp", "mp4");
    MediaItemData& failing = Add(wxT("nothumb.avi"), *profile);
    MediaItemData& hanging = Add(wxT("hangthumb.avi"), *profile);
    CConvertQueue q(2);
    q.QueueAll(Items(), false);
    RunUntilIdle(q, 60000);
    EXPECT_EQ(failing.state, ITEM_DONE);
    EXPECT_EQ(hanging.state, ITEM_DONE);
    EXPECT_FALSE(wxFileExists(fx.Out() + wxT("/nothumb.THM")));
    EXPECT_FALSE(wxFileExists(fx.Out() + wxT("/hangthumb.THM")));
    // The hung thumbnail run was ended, not left behind.
    EXPECT_EQ(mvx::test::CountProcesses(fx.Engine()), 0);
}

// A thumbnail goes with its movie: whatever ends a PSP run without leaving
// its movie (a stop or a pause while the picture is made, a stop once it is
// made but before the movie starts, a stop while the movie is written, a
// failed movie run) leaves no picture either, so the next conversion of the
// name takes the plain name again. A picture the user had is never touched.
TEST_F(QueueTest, AThumbnailGoesWhenItsMovieGoes)
{
    struct Case {
        const char* source;  // its name tells the script engine what to do
        MediaItemState after;
        // Runs the conversion until the moment of the case and ends it there.
        std::function<void(CConvertQueue&, MediaItemData&, const wxString& thumbnail)> run;
    };
    auto stop = [this](CConvertQueue& q, MediaItemData&, const wxString&) { q.StopAll(Items()); };
    const Case cases[] = {
        {"stuckthumb-stopped.avi", ITEM_STOPPED,
         [&](CConvertQueue& q, MediaItemData& item, const wxString& thumbnail) {
             ASSERT_TRUE(mvx::test::PumpEventsUntil([&] { return wxFileExists(thumbnail); }, 10000));
             ASSERT_TRUE(item.IsStarting());
             stop(q, item, thumbnail);
         }},
        {"stuckthumb-paused.avi", ITEM_IDLE,
         [&](CConvertQueue& q, MediaItemData& item, const wxString& thumbnail) {
             ASSERT_TRUE(mvx::test::PumpEventsUntil([&] { return wxFileExists(thumbnail); }, 10000));
             ASSERT_TRUE(item.IsStarting());
             q.PauseAll(Items());
         }},
        // The thumbnail run has ended and no tick has started the movie yet.
        {"gatethumb-stopped.avi", ITEM_STOPPED,
         [&](CConvertQueue& q, MediaItemData& item, const wxString& thumbnail) {
             ASSERT_TRUE(mvx::test::PumpEventsUntil([&] { return wxFileExists(thumbnail + wxT(".started")); },
                                                    10000));
             mvx::test::WriteFile(std::string((thumbnail + wxT(".go")).utf8_str()), "");
             ASSERT_TRUE(mvx::test::PumpEventsUntil(
                 [&] { return wxFileExists(thumbnail) && mvx::test::CountProcesses(fx.Engine()) == 0; }, 10000));
             wxRemoveFile(thumbnail + wxT(".started"));
             wxRemoveFile(thumbnail + wxT(".go"));
             ASSERT_TRUE(item.IsStarting());
             stop(q, item, thumbnail);
         }},
        // The script's movie is no media, so the stop removes it.
        {"slow-stopped.avi", ITEM_STOPPED,
         [&](CConvertQueue& q, MediaItemData& item, const wxString& thumbnail) {
             ASSERT_TRUE(mvx::test::PumpEventsUntil(
                 [&] {
                     q.Tick(Items());
                     return !item.IsStarting() && wxFileName::GetSize(item.target) > 0;
                 },
                 10000));
             stop(q, item, thumbnail);
         }},
        {"fail.avi", ITEM_FAILED, [&](CConvertQueue& q, MediaItemData&, const wxString&) { RunUntilIdle(q); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        owned.clear();
        auto profile = fx.Profile("psp", "mp4");
        MediaItemData& item = Add(wxString::FromUTF8(c.source), *profile);
        const wxString name = fx.Out() + wxT("/") + item.GetProfile()->GetOutputName();
        CConvertQueue q(1);
        q.QueueAll(Items(), false);
        q.Tick(Items());
        ASSERT_EQ(item.target, name + wxT(".mp4"));
        c.run(q, item, name + wxT(".THM"));
        EXPECT_EQ(item.state, c.after);
        EXPECT_EQ(q.GetRunning(), 0);
        EXPECT_EQ(mvx::test::CountProcesses(fx.Engine()), 0);
        EXPECT_FALSE(wxFileExists(name + wxT(".mp4")));
        EXPECT_FALSE(wxFileExists(name + wxT(".THM"))) << "the picture outlived its movie";

        // The next conversion to that name finds it free.
        owned.clear();
        MediaItemData& next = Add(wxT("next.avi"), *profile);
        next.GetProfile()->SetOutputName(name.AfterLast(wxT('/')));
        q.QueueAll(Items(), false);
        RunUntilIdle(q);
        EXPECT_EQ(next.state, ITEM_DONE);
        EXPECT_EQ(next.target, name + wxT(".mp4"));
        EXPECT_EQ(mvx::test::ReadFile(std::string((name + wxT(".THM")).utf8_str())), "thm");
    }

    // A picture the user keeps beside the name is not the run's. Without
    // overwriting, the run takes the next name; with it, the run takes the
    // name but writes no picture (its thumbnail run fails). Either way the
    // failed run leaves the user's picture as it was.
    const struct {
        const char* source;
        bool overwrite;
        const char* target;  // in the output folder
    } owns[] = {{"fail-own", false, "fail-own-1.mp4"}, {"nothumb-fail-own", true, "nothumb-fail-own.mp4"}};
    for (const auto& o : owns) {
        SCOPED_TRACE(o.source);
        owned.clear();
        const wxString name = wxString::FromUTF8(o.source);
        const std::string own = std::string((fx.Out() + wxT("/") + name + wxT(".THM")).utf8_str());
        mvx::test::WriteFile(own, "the user's own");
        auto profile = fx.Profile("psp", "mp4");
        MediaItemData& failing = Add(name + wxT(".avi"), *profile);
        CConvertQueue q(1);
        q.Starter().SetOverwrite(o.overwrite);
        q.QueueAll(Items(), false);
        RunUntilIdle(q);
        EXPECT_EQ(failing.state, ITEM_FAILED);
        EXPECT_EQ(failing.target, fx.Out() + wxT("/") + wxString::FromUTF8(o.target));
        EXPECT_FALSE(wxFileExists(failing.target));
        EXPECT_FALSE(wxFileExists(fx.Out() + wxT("/fail-own-1.THM")));
        EXPECT_EQ(mvx::test::ReadFile(own), "the user's own");
    }
}

namespace {

// An environment variable set for the lifetime of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        m_old = old ? old : "";
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name, m_old;
    bool m_had = false;
};

} // namespace

TEST_F(QueueTest, OutputFolderIsMadeWhenMissingAndDefaultsToMovies)
{
    auto profile = fx.Profile();
    MediaItemData& item = Add(wxT("a.avi"), *profile);
    CConvertQueue q(1);

    const wxString nested = fx.Dir() + wxT("/made/on/demand");
    g_pref.PutString(wxT("OutputDir"), nested, wxT("Preferences"));
    q.QueueAll(Items(), false);
    RunUntilIdle(q);
    EXPECT_EQ(item.state, ITEM_DONE);
    EXPECT_EQ(item.target, nested + wxT("/a.mp4"));
    EXPECT_TRUE(wxFileExists(item.target));

    // No folder chosen: Movies/<application name> in the home folder.
    ScopedEnv home("HOME", std::string((fx.Dir() + wxT("/home")).utf8_str()));
    g_pref.PutString(wxT("OutputDir"), wxEmptyString, wxT("Preferences"));
    q.QueueAll(Items(), true);
    RunUntilIdle(q);
    EXPECT_EQ(item.state, ITEM_DONE);
    EXPECT_EQ(item.target, fx.Dir() + wxT("/home/Movies/Movadrix/a.mp4"));
    EXPECT_TRUE(wxFileExists(item.target));
}
