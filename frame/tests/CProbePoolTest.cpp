// The background probe pool: results in the order asked for, withdrawn
// probes never handed out, title sets probed side by side without clashing.
#include "frame/CProbePool.h"
#include "frame/MediaItemData.h"
#include "medialib/DiscAccessLibrary.h"
#include "tests/support/DvdFixture.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

using mvx::CProbePool;
using mvx::ProbeOutcome;

namespace {

// A probe whose runs on chosen paths wait until the test lets them finish;
// the outcome's problem text names the path, so results can be told apart.
class GatedProbe {
public:
    void Hold(const wxString& path) { std::lock_guard<std::mutex> l(m_lock); m_held.insert(path); }
    void Let(const wxString& path)
    {
        {
            std::lock_guard<std::mutex> l(m_lock);
            m_held.erase(path);
        }
        m_changed.notify_all();
    }
    ProbeOutcome operator()(const wxString& path)
    {
        std::unique_lock<std::mutex> l(m_lock);
        m_changed.wait(l, [&] { return !m_held.count(path); });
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

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::set<wxString> m_held;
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
    bool more = false;
    std::vector<CProbePool::Result> first = pool.TakeReady(2, more);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].item, &a);
    EXPECT_EQ(first[1].item, &b);
    EXPECT_TRUE(more) << "the rest is ready already";
    EXPECT_EQ(Take(pool), (std::vector<wxString>{wxT("c"), wxT("d")}));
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
    // A waiting or running probe withdrawn: its result is dropped.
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

} // namespace
