// Queue benchmark. Part 1 times the queue panel's timer tick over 100 and
// 1,000 rows that wait for a missing source (every row is visited and its
// status refreshed, nothing starts) and prints the ratio (goal <= 12, which
// is linear with room for noise). Part 2 converts eight generated clips with
// the real engine at process limits 1, 2 and 4 and prints the speed-ups.
// Part 3 converts 100 short clips through the queue panel at limit 2 and,
// side by side, runs the same engine command lines from a plain script two
// at a time, and prints the ratio of the wall times (goal <= 1.05: the queue
// adds next to nothing to the engines' own time). Part 4 converts a 4K clip
// with a long picture group (its thumbnail takes the engine a while to
// reach) through the queue panel with the PSP profile, whose start has the
// thumbnail made first, and side by side with the MP4 profile, whose start
// has none, and prints for each the longest time the window's thread went
// without a turn from Encode until the conversion engine runs (goal: the
// PSP start at most 100 ms, the window manager's ping).
#include "app/CAppPref.h"
#include "app/CProfile.h"
#include "app/CProfileFromFile.h"
#include "app/QVORedir.h"
#include "bench/support/BenchSession.h"
#include "frame/CConvertQueue.h"
#include "frame/CConvertStarter.h"
#include "frame/CMediaListCtrl.h"
#include "frame/CMediaListWnd.h"
#include "frame/MediaItemData.h"
#include "frame/ShippedProfiles.h"
#include "tests/fixtures/FixtureGen.h"
#include "tests/support/TestEnv.h"

#include <wx/filename.h>
#include <wx/frame.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double TickMicros(CProfile& profile, int rows)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("bench"), wxDefaultPosition, wxSize(900, 600));
    auto* panel = new CMediaListWnd(frame);
    panel->SetProfile(&profile);
    CMediaListCtrl* list = panel->GetList();
    for (int i = 0; i < rows; ++i) {
        const wxTreeItemId row = list->AppendItem(list->GetRootItem(), wxString::Format(wxT("clip%d"), i));
        auto* item = new MediaItemData(wxString::Format(wxT("/nonexistent/clip%d.avi"), i));
        item->SetProfile(profile.Clone());
        item->duration = 10;
        item->fileInfo.seconds = 10;
        item->state = ITEM_QUEUED;
        list->SetItemData(row, item);
    }
    frame->Show();
    mvx::test::PumpEvents(200);

    // A tick over 100 rows takes a few microseconds, less than one
    // interruption of the process: time batches of at least 5 ms and take
    // the median batch, so the ratio is the ticks' and not the noise's.
    wxTimerEvent tick(panel->GetTimer());
    const auto timeTicks = [&](int rounds) {
        const auto start = Clock::now();
        for (int i = 0; i < rounds; ++i)
            panel->OnTimer(tick);
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    };
    timeTicks(1);  // warm up
    int rounds = 1;
    while (timeTicks(rounds) < 5000.0)
        rounds *= 2;
    std::vector<double> batches;
    for (int b = 0; b < 9; ++b)
        batches.push_back(timeTicks(rounds) / rounds);
    std::nth_element(batches.begin(), batches.begin() + 4, batches.end());
    const double micros = batches[4];
    frame->Destroy();
    mvx::test::PumpEvents(100);
    return micros;
}

using mvx::CConvertQueue;

double ConvertSeconds(CProfile& profile, const std::vector<wxString>& sources, int limit)
{
    std::vector<std::unique_ptr<MediaItemData>> owned;
    CConvertQueue::Items items;
    for (const wxString& source : sources) {
        auto item = std::make_unique<MediaItemData>(source);
        auto clone = profile.Clone();
        clone->SetOutputName(wxFileName(source).GetName());
        item->SetProfile(std::move(clone));
        item->Probe();
        items.push_back(item.get());
        owned.push_back(std::move(item));
    }
    CConvertQueue queue(limit);
    queue.Starter().SetOverwrite(true);
    const auto start = Clock::now();
    queue.QueueAll(items, true);
    while (queue.Tick(items))
        mvx::test::PumpEvents(20);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The wall time of the queue panel converting `sources` at limit 2: from
// Encode until the queue is idle again.
double PanelSeconds(CProfile& profile, const std::vector<wxString>& sources)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("bench"), wxDefaultPosition, wxSize(900, 600));
    auto* panel = new CMediaListWnd(frame);
    panel->SetProfile(&profile);
    panel->GetQueue().SetMaxProgressNum(2);
    panel->GetQueue().Starter().SetOverwrite(true);
    for (const wxString& source : sources)
        panel->AddFile(panel->GetList()->GetRootItem(), source);
    mvx::test::PumpEventsUntil([&] { return panel->GetReadingCount() == 0; }, 600000);
    frame->Show();
    mvx::test::PumpEvents(200);
    const auto start = Clock::now();
    wxCommandEvent encode(wxEVT_BUTTON, ID_BTN_ENCODE);
    panel->GetEventHandler()->ProcessEvent(encode);
    mvx::test::PumpEventsUntil([&] { return !panel->GetTimer().IsRunning(); }, 600000);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    frame->Destroy();
    mvx::test::PumpEvents(100);
    return seconds;
}

// The same engine command lines, run by a plain shell pipeline two at a time.
double ScriptSeconds(CProfile& profile, const std::vector<wxString>& sources, const std::string& dir)
{
    const std::string list = dir + "/commands.txt";
    {
        std::ofstream out(list);
        for (const wxString& source : sources) {
            MediaItemData item(source);
            item.SetProfile(profile.Clone());
            item.Probe();
            const wxString target = wxString::FromUTF8(dir) + wxT("/script-") + wxFileName(source).GetName() +
                                    wxT(".") + profile.GetDefExt();
            out << mvx::CConvertStarter::ConvertCommand(item, target).utf8_str() << " >/dev/null 2>&1\n";
        }
    }
    const std::string command = "xargs -d '\\n' -n 1 -P 2 sh -c < '" + list + "'";
    const auto start = Clock::now();
    const int rc = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (rc != 0)
        std::fprintf(stderr, "the plain script failed (%d)\n", rc);
    return seconds;
}

// Milliseconds of the longest gap between two turns of the window's event
// loop, from Encode until the item's conversion engine runs; -1 when it
// never ran.
double LongestGapMs(CProfile& profile, const wxString& source)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("bench"), wxDefaultPosition, wxSize(900, 600));
    auto* panel = new CMediaListWnd(frame);
    panel->SetProfile(&profile);
    panel->GetQueue().Starter().SetOverwrite(true);
    panel->AddFile(panel->GetList()->GetRootItem(), source);
    mvx::test::PumpEventsUntil([&] { return panel->GetReadingCount() == 0; }, 60000);
    frame->Show();
    mvx::test::PumpEvents(200);
    MediaItemData* item = panel->GetItems().front();

    wxCommandEvent encode(wxEVT_BUTTON, ID_BTN_ENCODE);
    panel->GetEventHandler()->ProcessEvent(encode);
    Clock::time_point last = Clock::now();
    double longest = 0;
    // The pump hands the window its events between two looks at the
    // condition: a long gap between looks is a long turn of some handler.
    const bool ran = mvx::test::PumpEventsUntil(
        [&] {
            const Clock::time_point now = Clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
            if (item->state == ITEM_QUEUED || item->IsStarting())
                return false;
            return item->state != ITEM_CONVERTING || item->GetDriver()->IsChildRunning();
        },
        60000);
    const bool engineRan = ran && item->state == ITEM_CONVERTING;
    if (!engineRan)
        std::fprintf(stderr, "%s: state %d\n", (const char*)profile.GetProfileName(false).utf8_str(),
                     static_cast<int>(item->state));
    panel->GetQueue().StopAll(panel->GetItems());
    frame->Destroy();
    mvx::test::PumpEvents(100);
    return engineRan ? longest : -1;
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
    const wxString out = wxString::FromUTF8(dir.Path()) + wxT("/out");
    g_pref.PutString(wxT("OutputDir"), out, wxT("Preferences"));

    auto profile = mvx::LoadFirstShippedProfile(g_pref.GetAppProfileDir());
    if (!profile) {
        std::fprintf(stderr, "no shipped profile in %s\n", (const char*)g_pref.GetAppProfileDir().utf8_str());
        return 1;
    }

    const double t100 = TickMicros(*profile, 100);
    const double t1000 = TickMicros(*profile, 1000);
    std::printf("timer tick: 100 rows %.1f us, 1000 rows %.1f us, ratio %.2f (goal <= 12)\n", t100, t1000,
                t1000 / t100);

    std::vector<wxString> sources;
    for (int i = 0; i < 8; ++i) {
        const std::string path = dir / ("clip" + std::to_string(i) + ".avi");
        if (!mvx::test::MakeFixture("avi", path, {"-t", "4"})) {
            std::fprintf(stderr, "fixture generation failed\n");
            return 1;
        }
        sources.push_back(wxString::FromUTF8(path));
    }
    const double s1 = ConvertSeconds(*profile, sources, 1);
    const double s2 = ConvertSeconds(*profile, sources, 2);
    const double s4 = ConvertSeconds(*profile, sources, 4);
    std::printf("eight clips: limit 1 %.2f s, limit 2 %.2f s (speed-up %.2f), limit 4 %.2f s (speed-up %.2f)\n",
                s1, s2, s1 / s2, s4, s1 / s4);

    std::vector<wxString> shortClips;
    for (int i = 0; i < 100; ++i) {
        const std::string path = dir / ("short" + std::to_string(i) + ".avi");
        if (!mvx::test::MakeFixture("avi", path, {"-t", "1", "-s", "176x144"})) {
            std::fprintf(stderr, "fixture generation failed\n");
            return 1;
        }
        shortClips.push_back(wxString::FromUTF8(path));
    }
    // Alternating, so a change in the machine's load hits both alike.
    double queueTotal = 0, scriptTotal = 0;
    for (int round = 0; round < 2; ++round) {
        queueTotal += PanelSeconds(*profile, shortClips);
        scriptTotal += ScriptSeconds(*profile, shortClips, dir.Path());
    }
    std::printf("100 short clips at limit 2: queue %.2f s, plain script %.2f s, ratio %.3f (goal <= 1.05)\n",
                queueTotal / 2, scriptTotal / 2, queueTotal / scriptTotal);

    const std::string clip = dir / "phone4k.mp4";
    if (!mvx::test::MakeFixture("mp4", clip, {"-t", "6", "-s", "3840x2160", "-g", "250"})) {
        std::fprintf(stderr, "fixture generation failed\n");
        return 1;
    }
    CProfileFromFile psp, mp4;
    if (!psp.SetProfileFile(g_pref.GetAppProfileDir() + wxT("/psp.pf")) ||
        !mp4.SetProfileFile(g_pref.GetAppProfileDir() + wxT("/mp4.pf"))) {
        std::fprintf(stderr, "the bundle lacks psp.pf or mp4.pf\n");
        return 1;
    }
    // Alternating as well; the worst of each counts.
    double pspMs = 0, mp4Ms = 0;
    for (int round = 0; round < 3; ++round) {
        const double p = LongestGapMs(psp, wxString::FromUTF8(clip));
        const double m = LongestGapMs(mp4, wxString::FromUTF8(clip));
        if (p < 0 || m < 0) {
            std::fprintf(stderr, "a conversion did not start\n");
            return 1;
        }
        pspMs = std::max(pspMs, p);
        mp4Ms = std::max(mp4Ms, m);
    }
    std::printf("longest unanswered time while a 4K conversion starts: PSP %.1f ms, MP4 %.1f ms, ratio %.2f "
                "(goal: PSP <= 100 ms)\n",
                pspMs, mp4Ms, pspMs / mp4Ms);
    return 0;
}
