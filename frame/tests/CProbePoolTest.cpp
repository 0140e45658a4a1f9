// The background probe pool: results in the order asked for, withdrawn
// probes never handed out, title sets probed side by side without clashing,
// and files whose reads stall holding neither a worker nor the pool's end.
#include "frame/CProbePool.h"
#include "frame/MediaItemData.h"
#include "frame/tests/StallingSources.h"
#include "medialib/DiscAccessLibrary.h"
#include "tests/fixtures/FixtureGen.h"
#include "tests/support/DvdFixture.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>

using mvx::CProbePool;
using mvx::ProbeOutcome;
using mvx::test::HangingProbeProgram;
using mvx::test::StalledPipe;

namespace {

// A probe whose runs on chosen paths wait until the test lets them finish
// (or, unless told to pay it no heed, until their stop is set); the
// outcome's problem text names the path, so results can be told apart.
class GatedProbe {
public:
    explicit GatedProbe(bool heedStop = true) : m_heedStop(heedStop) {}
    void Hold(const wxString& path) { std::lock_guard<std::mutex> l(m_lock); m_held.insert(path); }
    void Let(const wxString& path)
    {
        {
            std::lock_guard<std::mutex> l(m_lock);
            m_held.erase(path);
        }
        m_changed.notify_all();
    }
    ProbeOutcome operator()(const wxString& path, const mvx::ProbeStop& stop)
    {
        std::unique_lock<std::mutex> l(m_lock);
        ++m_started;
        m_changed.notify_all();
        // The stop is a flag nobody signals: it is looked at in short steps.
        while (m_held.count(path) && !(m_heedStop && stop))
            m_changed.wait_for(l, std::chrono::milliseconds(10));
        ++m_finished;
        m_changed.notify_all();
        ProbeOutcome out;
        out.problem = path;
        return out;
    }
    // Waits until `n` probes have finished.
    void WaitFinished(int n)
    {
        std::unique_lock<std::mutex> l(m_lock);
        m_changed.wait(l, [&] { return m_finished >= n; });
    }
    // Waits until `n` probes have started.
    void WaitStarted(int n)
    {
        std::unique_lock<std::mutex> l(m_lock);
        m_changed.wait(l, [&] { return m_started >= n; });
    }

private:
    const bool m_heedStop;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::set<wxString> m_held;
    int m_started = 0;
    int m_finished = 0;
};

// Counts the pool's news, from whichever thread it comes.
class News {
public:
    void Tell() { std::lock_guard<std::mutex> l(m_lock); ++m_count; m_changed.notify_all(); }
    void WaitFor(int n)
    {
        std::unique_lock<std::mutex> l(m_lock);
        m_changed.wait(l, [&] { return m_count >= n; });
    }
    int Count() { std::lock_guard<std::mutex> l(m_lock); return m_count; }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_count = 0;
};

// Longer than anything here takes unless it hangs.
constexpr int kHangMs = 10000;

// Runs `work` on a thread of its own and waits up to kHangMs for it to end;
// when it has not, `unstick` must make it end (so that a failing test does
// not hang too). True when it ended by itself.
bool EndsByItself(const std::function<void()>& work, const std::function<void()>& unstick)
{
    std::promise<void> done;
    std::future<void> ended = done.get_future();
    std::thread runner([&] {
        work();
        done.set_value();
    });
    const bool byItself = ended.wait_for(std::chrono::milliseconds(kHangMs)) == std::future_status::ready;
    if (!byItself)
        unstick();
    runner.join();
    return byItself;
}

// Waits up to kHangMs until `done` is true.
bool Eventually(const std::function<bool()>& done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::vector<wxString> Take(CProbePool& pool, size_t max = 100)
{
    bool more = false;
    std::vector<wxString> paths;
    for (CProbePool::Result& r : pool.TakeReady(max, more))
        paths.push_back(r.outcome.problem);
    return paths;
}

TEST(ProbePool, ResultsComeInTheOrderAskedFor)
{
    GatedProbe probe;
    News news;
    CProbePool pool([&] { news.Tell(); }, std::ref(probe), 3);
    MediaItemData a, b, c, d;
    probe.Hold(wxT("a"));
    std::vector<CProbePool::Ticket> tickets;
    tickets.push_back(pool.Submit(&a, wxT("a")));
    tickets.push_back(pool.Submit(&b, wxT("b")));
    tickets.push_back(pool.Submit(&c, wxT("c")));
    tickets.push_back(pool.Submit(&d, wxT("d")));
    probe.WaitFinished(3);  // b, c and d are done; a is still running
    EXPECT_TRUE(Take(pool).empty());
    EXPECT_EQ(news.Count(), 0);
    EXPECT_EQ(pool.Pending(), 4u);

    probe.Let(wxT("a"));
    news.WaitFor(1);
    // A worker records its result a moment after its probe returns, so on a
    // busy machine b, c or d may not be recorded yet: take two at a time
    // until all four are in, and judge the order and the batches.
    // "More" is a promise: the next take finds something.
    std::vector<MediaItemData*> taken;
    bool promised = false;
    for (int round = 0; taken.size() < 4 && round < 10000; ++round) {
        bool more = false;
        const std::vector<CProbePool::Result> batch = pool.TakeReady(2, more);
        ASSERT_LE(batch.size(), 2u);
        EXPECT_TRUE(!promised || !batch.empty()) << "more was said, and nothing came";
        promised = more;
        for (const CProbePool::Result& r : batch)
            taken.push_back(r.item);
        if (batch.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(taken, (std::vector<MediaItemData*>{&a, &b, &c, &d}));
    EXPECT_EQ(pool.Pending(), 0u);
}

TEST(ProbePool, WithdrawnProbesAreNeverHandedOut)
{
    GatedProbe probe;
    News news;
    CProbePool pool([&] { news.Tell(); }, std::ref(probe), 2);
    MediaItemData a, b, c;
    probe.Hold(wxT("a"));
    CProbePool::Ticket ta = pool.Submit(&a, wxT("a"));
    CProbePool::Ticket tb = pool.Submit(&b, wxT("b"));
    probe.Hold(wxT("c"));
    CProbePool::Ticket tc = pool.Submit(&c, wxT("c"));
    probe.WaitFinished(1);  // b
    EXPECT_TRUE(ta.Active());

    // The running probe at the front goes: the finished one behind it is
    // news at once.
    ta.Release();
    EXPECT_FALSE(ta.Active());
    news.WaitFor(1);
    EXPECT_EQ(Take(pool), (std::vector<wxString>{wxT("b")}));
    // A running probe withdrawn: its result is dropped. (Withdrawn while it
    // still waits, it would never run, and the count below never be reached.)
    probe.WaitStarted(3);
    tc.Release();
    probe.Let(wxT("a"));
    probe.Let(wxT("c"));
    probe.WaitFinished(3);
    EXPECT_TRUE(Take(pool).empty());
    EXPECT_EQ(pool.Pending(), 0u);
    tb.Release();  // taken already: nothing to withdraw
}

TEST(ProbePool, TicketsMayOutliveThePool)
{
    GatedProbe probe;
    MediaItemData a, b;
    CProbePool::Ticket ta, tb;
    {
        CProbePool pool([] {}, std::ref(probe), 1);
        ta = pool.Submit(&a, wxT("a"));
        tb = pool.Submit(&b, wxT("b"));  // still waiting when the pool goes
    }
    EXPECT_TRUE(ta.Active());
    ta.Release();
    tb = CProbePool::Ticket();
    EXPECT_FALSE(tb.Active());
}

// The title-set input holds one title set open per process: title sets
// probed at once must all read, not find the input taken.
TEST(ProbePool, TitleSetsReadSideBySide)
{
    mvx::test::TempDir dir;
    mvx::test::DvdTitleSet set;
    ASSERT_TRUE(mvx::test::MakeDvdTitleSet(dir.Path(), set));
    mvx::DiscAccessLibrary::SetFolder(mvx::test::BundleExecutableDir());

    News news;
    CProbePool pool([&] { news.Tell(); }, mvx::ProbeSource, 4);
    std::vector<std::unique_ptr<MediaItemData>> items;
    std::vector<CProbePool::Ticket> tickets;
    for (int i = 0; i < 3; ++i) {
        for (const std::string& ifo : {set.ifo, set.lateSoundIfo}) {
            items.push_back(std::make_unique<MediaItemData>(wxString::FromUTF8(ifo)));
            tickets.push_back(pool.Submit(items.back().get(), items.back()->source));
        }
    }
    std::vector<CProbePool::Result> results;
    int seen = 0;
    while (results.size() < items.size()) {
        news.WaitFor(seen + 1);
        seen = news.Count();
        bool more = false;
        for (CProbePool::Result& r : pool.TakeReady(100, more))
            results.push_back(std::move(r));
    }
    ASSERT_EQ(results.size(), items.size());
    for (size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].item, items[i].get());
        EXPECT_TRUE(results[i].outcome.usable) << i << ": " << results[i].outcome.problem;
        EXPECT_EQ(results[i].outcome.info.videoStreams.size(), 1u) << i;
    }
}

// Only regular files are read: a pipe or a device named by the user gets a
// reason of its own and is never read, so it cannot keep a worker waiting.
TEST(ProbePool, PipesAndDevicesAreRefusedUnread)
{
    mvx::test::TempDir dir;
    const std::string clip = dir / "clip.avi";
    ASSERT_TRUE(mvx::test::MakeFixture("avi", clip, {"-t", "2"}));
    StalledPipe pipe(dir / "stall.mp4", "no media");
    const struct {
        std::string path;
        const char* says;  // empty: usable
    } cases[] = {
        {clip, ""},
        {dir / "stall.mp4", "A named pipe is not a media file"},
        {"/dev/zero", "A device is not a media file"},
        {"/dev/null", "A device is not a media file"},
    };
    std::vector<std::unique_ptr<MediaItemData>> items;
    std::vector<CProbePool::Result> results;
    ASSERT_TRUE(EndsByItself(
        [&] {
            News news;
            CProbePool pool([&] { news.Tell(); }, mvx::ProbeSource, 2);
            std::vector<CProbePool::Ticket> tickets;
            for (const auto& c : cases) {
                items.push_back(std::make_unique<MediaItemData>(wxString::FromUTF8(c.path)));
                tickets.push_back(pool.Submit(items.back().get(), items.back()->source));
            }
            for (int seen = 1; results.size() < items.size(); seen = news.Count() + 1) {
                news.WaitFor(seen);
                bool more = false;
                for (CProbePool::Result& r : pool.TakeReady(100, more))
                    results.push_back(std::move(r));
            }
        },
        [&] { pipe.Unstick(); }))
        << "a probe waited on the pipe";
    ASSERT_EQ(results.size(), items.size());
    for (size_t i = 0; i < results.size(); ++i) {
        const ProbeOutcome& out = results[i].outcome;
        SCOPED_TRACE(cases[i].path);
        EXPECT_EQ(out.usable, !*cases[i].says);
        EXPECT_TRUE(out.problem.StartsWith(cases[i].says)) << out.problem;
    }
    EXPECT_EQ(pipe.Unread(), "no media") << "the pipe was read";
}

// Going while a title set's probe program hangs: the program is ended and
// collected at once, not when its time is up.
TEST(ProbePool, GoesAtOnceWhileAProbeProgramHangs)
{
    mvx::test::TempDir dir;
    HangingProbeProgram program(dir);
    const std::string ifo = dir / "VTS_01_0.IFO";
    mvx::test::WriteFile(ifo, "");
    News news;
    auto pool = std::make_unique<CProbePool>([&] { news.Tell(); }, mvx::ProbeSource, 1);
    MediaItemData item(wxString::FromUTF8(ifo));
    CProbePool::Ticket ticket = pool->Submit(&item, item.source);
    ASSERT_TRUE(Eventually([&] { return program.Running() == 1; }));
    EXPECT_TRUE(EndsByItself([&] { pool.reset(); }, [] {})) << "the pool's end waited on the probe program";
    EXPECT_EQ(program.Running(), 0);
    EXPECT_EQ(news.Count(), 0);
}

// A probe that pays its stop no heed (a read the system does not let go
// of) does not hold the pool's end either, and is never heard of again.
TEST(ProbePool, GoesAtOnceWhileAProbeIgnoresItsStop)
{
    auto probe = std::make_shared<GatedProbe>(false);
    probe->Hold(wxT("stuck"));
    News news;
    auto pool = std::make_unique<CProbePool>(
        [&] { news.Tell(); }, [probe](const wxString& path, const mvx::ProbeStop& stop) { return (*probe)(path, stop); },
        1);
    MediaItemData stuck, waiting;
    CProbePool::Ticket a = pool->Submit(&stuck, wxT("stuck"));
    CProbePool::Ticket b = pool->Submit(&waiting, wxT("waiting"));
    probe->WaitStarted(1);
    EXPECT_TRUE(EndsByItself([&] { pool.reset(); }, [&] { probe->Let(wxT("stuck")); }));
    probe->Let(wxT("stuck"));
    probe->WaitFinished(1);
    a.Release();
    b.Release();
    EXPECT_EQ(news.Count(), 0);
}

// The rows go after the pool: a row removed then, and the stuck probes'
// own ends, must not tell the owner, who is gone too.
TEST(ProbePool, NoNewsOnceThePoolIsGone)
{
    // Counted behind shared pointers: a fault here must not touch a dead
    // frame of the test.
    auto news = std::make_shared<std::atomic<int>>(0);
    // Keeps its promise when the pool's last worker lets go of the probe.
    struct LastHold {
        std::promise<void> gone;
        ~LastHold() { gone.set_value(); }
    };
    auto hold = std::make_shared<LastHold>();
    std::future<void> released = hold->gone.get_future();
    auto probe = std::make_shared<GatedProbe>(false);
    probe->Hold(wxT("stuck"));
    probe->Hold(wxT("third"));
    auto pool = std::make_unique<CProbePool>(
        [news] { ++*news; },
        [probe, hold](const wxString& path, const mvx::ProbeStop& stop) { return (*probe)(path, stop); }, 2);
    hold.reset();
    MediaItemData stuck, done, third;
    CProbePool::Ticket ts = pool->Submit(&stuck, wxT("stuck"));
    CProbePool::Ticket td = pool->Submit(&done, wxT("done"));
    CProbePool::Ticket tt = pool->Submit(&third, wxT("third"));
    // The worker that ran "done" has recorded it once it starts "third".
    probe->WaitStarted(3);
    pool.reset();
    // Withdrawing the stuck probe at the front leaves a finished one there.
    ts.Release();
    probe->Let(wxT("stuck"));
    probe->Let(wxT("third"));
    ASSERT_EQ(released.wait_for(std::chrono::milliseconds(kHangMs)), std::future_status::ready)
        << "a worker still holds the pool's probe";
    td.Release();
    tt.Release();
    EXPECT_EQ(news->load(), 0) << "the owner was told after the pool was gone";
}

// A row removed while its file is read ends that read: the worker is free
// for the next file at once.
TEST(ProbePool, AWithdrawnProbeEndsAndFreesItsWorker)
{
    mvx::test::TempDir dir;
    HangingProbeProgram program(dir);
    const std::string ifo = dir / "VTS_01_0.IFO";
    mvx::test::WriteFile(ifo, "");
    const std::string clip = dir / "clip.avi";
    ASSERT_TRUE(mvx::test::MakeFixture("avi", clip, {"-t", "2"}));
    News news;
    CProbePool pool([&] { news.Tell(); }, mvx::ProbeSource, 1);
    MediaItemData hanging(wxString::FromUTF8(ifo)), next(wxString::FromUTF8(clip));
    CProbePool::Ticket ticket = pool.Submit(&hanging, hanging.source);
    ASSERT_TRUE(Eventually([&] { return program.Running() == 1; }));
    ticket.Release();
    EXPECT_TRUE(Eventually([&] { return program.Running() == 0; })) << "the probe program runs on";
    CProbePool::Ticket nextTicket = pool.Submit(&next, next.source);
    ASSERT_TRUE(Eventually([&] { return news.Count() > 0; })) << "the worker is still taken";
    bool more = false;
    std::vector<CProbePool::Result> results = pool.TakeReady(10, more);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].item, &next);
    EXPECT_TRUE(results[0].outcome.usable) << results[0].outcome.problem;
}

} // namespace
