// Adding benchmark. 500 short clips (copies of ten generated ones in four
// formats) are added at once, as a drop adds them, to the real main window,
// and two figures are printed:
//  (a) the longest time the window left a ping unanswered, from the moment
//      the files are handed over until every row has been read: a thread
//      posts a ping to the GUI thread whenever the last one was answered
//      (goal <= 100 ms);
//  (b) the time from handing the files over until every row has been read,
//      against probing the same files one after another in a plain loop in
//      the same run, rounds alternating so both meet the same load and cache
//      (goal: ratio <= 1.0).
#include "app/CAppPref.h"
#include "app/CProfile.h"
#include "bench/support/BenchSession.h"
#include "frame/CMainFrame.h"
#include "frame/CMediaListCtrl.h"
#include "frame/CMediaListWnd.h"
#include "frame/MediaItemData.h"
#include "frame/ShippedProfiles.h"
#include "tests/fixtures/FixtureGen.h"
#include "tests/support/TestEnv.h"

#include <wx/app.h>
#include <wx/filefn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFiles = 500;
constexpr int kRounds = 3;

// Posts a ping to the GUI thread as soon as the previous one was answered
// and keeps the longest wait for an answer.
class Pinger {
public:
    Pinger() : m_thread([this] { Run(); }) {}
    // The last ping's answer must have come (Outstanding) before the pinger
    // goes, since it refers to the pinger.
    ~Pinger() { Stop(); }
    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_stop = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    bool Outstanding()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_outstanding;
    }
    // The longest wait so far, in milliseconds; a ping still unanswered
    // counts with its wait until now.
    double LongestMs()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        double longest = m_longest;
        if (m_outstanding)
            longest = std::max(longest, Ms(Clock::now() - m_sent));
        return longest;
    }

private:
    static double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

    void Run()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        while (!m_stop) {
            m_sent = Clock::now();
            m_outstanding = true;
            wxTheApp->CallAfter([this] { Answer(); });
            m_changed.wait(lock, [this] { return m_stop || !m_outstanding; });
            // A short pause between pings, so they do not flood the queue.
            m_changed.wait_for(lock, std::chrono::milliseconds(1), [this] { return m_stop; });
        }
    }
    void Answer()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_longest = std::max(m_longest, Ms(Clock::now() - m_sent));
            m_outstanding = false;
        }
        m_changed.notify_all();
    }

    std::mutex m_lock;  // guards every member below but m_thread
    std::condition_variable m_changed;
    Clock::time_point m_sent;
    bool m_outstanding = false;
    bool m_stop = false;
    double m_longest = 0;
    std::thread m_thread;  // last: starts once the rest is ready
};

struct WindowRound {
    double longestMs;
    double seconds;
};

WindowRound AddToWindow(CMediaListWnd* queue, const wxArrayString& paths)
{
    wxCommandEvent clear(wxEVT_BUTTON, ID_BTN_CLEAR);
    queue->GetEventHandler()->ProcessEvent(clear);
    mvx::test::PumpEvents(300);

    double longest = 0;
    double seconds = 0;
    {
        Pinger pinger;
        mvx::test::PumpEvents(50);  // the pinger runs
        const auto start = Clock::now();
        queue->AddFiles(paths);
        mvx::test::PumpEventsUntil([&] { return queue->GetReadingCount() == 0; }, 600000);
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        longest = pinger.LongestMs();
        pinger.Stop();
        mvx::test::PumpEventsUntil([&] { return !pinger.Outstanding(); }, 10000);
    }
    if (queue->GetItemCount() != paths.size())
        std::fprintf(stderr, "only %zu of %zu rows listed\n", queue->GetItemCount(), paths.size());
    for (MediaItemData* item : queue->GetItems()) {
        if (item->state == ITEM_UNUSABLE) {
            std::fprintf(stderr, "unreadable: %s\n", (const char*)item->problem.utf8_str());
            break;
        }
    }
    return {longest, seconds};
}

double PlainLoop(const wxArrayString& paths)
{
    const auto start = Clock::now();
    for (const wxString& path : paths) {
        MediaItemData item(path);
        if (!item.Probe())
            std::fprintf(stderr, "unreadable: %s\n", (const char*)path.utf8_str());
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    mvx::bench::BenchSession session(argc, argv);
    if (!session.Started()) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    const mvx::test::TempDir& dir = session.Dir();

    // Ten distinct clips, each copied to fill the 500 names.
    const char* kinds[] = {"avi", "mp4", "mpg", "wav"};
    std::vector<std::string> clips;
    for (int i = 0; i < 10; ++i) {
        const std::string kind = kinds[i % 4];
        const std::string path = dir / ("src" + std::to_string(i) + "." + kind);
        if (!mvx::test::MakeFixture(kind, path, {"-t", "1", "-s", "176x144"})) {
            std::fprintf(stderr, "fixture generation failed\n");
            return 1;
        }
        clips.push_back(path);
    }
    wxArrayString paths;
    for (int i = 0; i < kFiles; ++i) {
        const std::string& clip = clips[size_t(i) % clips.size()];
        const std::string name = dir / ("clip" + std::to_string(i) + clip.substr(clip.rfind('.')));
        if (!wxCopyFile(wxString::FromUTF8(clip), wxString::FromUTF8(name))) {
            std::fprintf(stderr, "copy failed\n");
            return 1;
        }
        paths.Add(wxString::FromUTF8(name));
    }

    auto* frame = new CMainFrame(wxT("Movadrix"));
    frame->Show();
    mvx::test::PumpEvents(300);
    CMediaListWnd* queue = frame->GetQueuePanel();
    auto profile = mvx::LoadFirstShippedProfile(g_pref.GetAppProfileDir());
    if (!queue->GetProfile()) {
        if (!profile) {
            std::fprintf(stderr, "no shipped profile\n");
            return 1;
        }
        queue->SetProfile(profile.get());
    }

    // Warm-up of both, then alternating rounds.
    PlainLoop(paths);
    AddToWindow(queue, paths);
    double longest = 0, window = 0, plain = 0;
    for (int r = 0; r < kRounds; ++r) {
        plain += PlainLoop(paths);
        const WindowRound round = AddToWindow(queue, paths);
        window += round.seconds;
        longest = std::max(longest, round.longestMs);
    }
    std::printf("adding %d clips: longest unanswered %.1f ms (goal <= 100)\n", kFiles, longest);
    std::printf("all rows read in %.2f s, plain probe loop %.2f s, ratio %.3f (goal <= 1.0)\n", window / kRounds,
                plain / kRounds, window / plain);

    frame->Destroy();
    mvx::test::PumpEvents(200);
    return 0;
}
