// A seeded random walk through the queue with the real engine: Encode, pause,
// resume, stop, a source vanishing, then the end of the episode by finishing,
// closing the window or the end signal, each at a random moment. After every
// episode no user file has changed, no engine runs, no broken file sits under
// a final name, no row is stuck, and nothing crashed.
//
// CI runs a fixed seed; MVX_QUEUE_SEED=<n> (and MVX_QUEUE_EPISODES=<n>) runs
// any other by hand.
#include "app/CProfileFromFile.h"
#include "app/MainWindowFactory.h"
#include "app/QVOLanguage.h"
#include "app/QVORedir.h"
#include "frame/CMainFrame.h"
#include "frame/CMediaListCtrl.h"
#include "frame/CMediaListWnd.h"
#include "frame/MediaItemData.h"
#include "frame/MediaReadBack.h"
#include "frame/tests/QueueFixture.h"
#include "tests/fixtures/FixtureGen.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <csignal>
#include <cstdlib>
#include <map>
#include <random>
#include <set>

using namespace mvx;
using mvx::test::ProcessGone;
using mvx::test::PumpEventsUntil;

namespace {

// Answers every question with Yes, as a user who means it.
class AnswerYes : public wxModalDialogHook {
protected:
    int Enter(wxDialog*) override { return wxID_YES; }
    void Exit(wxDialog*) override {}
};

unsigned long EnvNumber(const char* name, unsigned long fallback)
{
    const char* v = std::getenv(name);
    return (v && *v) ? std::strtoul(v, nullptr, 10) : fallback;
}


wxArrayString FilesIn(const wxString& folder)
{
    wxArrayString files;
    if (wxDirExists(folder))
        wxDir::GetAllFiles(folder, &files, wxEmptyString, wxDIR_FILES);
    return files;
}

} // namespace

TEST(QueueRandom, EpisodesLoseNothingAndLeaveNothingRunning)
{
    mvx::test::QueueFixture fx;
    if (!wxFileExists(wxString::FromUTF8(fx.Engine())))
        GTEST_SKIP() << "the engine is not built";
    g_language.Init(g_pref.GetAppBuddleDir(), wxT("English"));
    mvx::InstallEndSignalHandlers();
    QVORedirect::SetStopGrace(3000);
    AnswerYes yes;
    yes.Register();

    const unsigned long seed = EnvNumber("MVX_QUEUE_SEED", 24);
    const unsigned long episodes = EnvNumber("MVX_QUEUE_EPISODES", 4);
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    SCOPED_TRACE("seed " + std::to_string(seed));

    CProfileFromFile profile;
    ASSERT_TRUE(profile.SetProfileFile(g_pref.GetAppProfileDir() + wxT("/mp4.pf")));

    for (unsigned long episode = 0; episode < episodes; ++episode) {
        SCOPED_TRACE("episode " + std::to_string(episode));
        const wxString folder = fx.Dir() + wxString::Format(wxT("/e%lu"), episode);
        const wxString out = folder + wxT("/out");
        wxFileName::Mkdir(out, 0777, wxPATH_MKDIR_FULL);
        g_pref.PutString(wxT("OutputDir"), out, wxT("Preferences"));
        // A file of the user's where a target would go.
        const wxString userFile = out + wxT("/c0.mp4");
        mvx::test::WriteFile(std::string(userFile.fn_str()), "the user's own");

        auto* frame = new CMainFrame(wxT("Movadrix"));
        frame->Show();
        CMediaListWnd* queue = frame->GetQueuePanel();
        queue->SetProfile(&profile);
        queue->GetQueue().SetMaxProgressNum(pick(1, 3));

        std::map<wxString, std::string> sources;  // path -> bytes
        const int count = pick(2, 4);
        for (int i = 0; i < count; ++i) {
            const wxString path = folder + wxString::Format(wxT("/c%d.avi"), i);
            ASSERT_TRUE(mvx::test::MakeFixture("avi", std::string(path.fn_str()),
                                               {"-t", std::to_string(pick(2, 8)), "-s", "320x240"}));
            sources[path] = mvx::test::ReadFile(std::string(path.fn_str()));
            ASSERT_EQ(queue->AddFile(queue->GetList()->GetRootItem(), path), 1);
        }
        ASSERT_TRUE(mvx::test::WaitUntilRead(queue));
        const CConvertQueue::Items items = queue->GetItems();
        // What each row and its engine were, for a failure message.
        auto rowsNow = [&] {
            std::string text;
            for (MediaItemData* item : items) {
                QVORedir* driver = item->GetDriver();
                text += "\n  " + std::string(wxFileName(item->source).GetFullName().utf8_str()) + ": state " +
                        std::to_string(item->state);
                if (driver)
                    text += ", engine " + std::to_string(driver->GetProcessId()) +
                            (driver->IsChildRunning() ? " counted running" : " counted ended") +
                            (ProcessGone(driver->GetProcessId()) ? ", gone" : ", alive") + ", exit code " +
                            std::to_string(driver->GetExitCode());
            }
            return text + "\n  timer " + (queue->GetTimer().IsRunning() ? "running" : "stopped");
        };
        std::set<long> pids;
        auto notePids = [&] {
            for (MediaItemData* item : items)
                if (item->GetDriver() && item->GetDriver()->GetProcessId() > 0)
                    pids.insert(item->GetDriver()->GetProcessId());
        };
        auto encode = [&] {
            wxCommandEvent e(wxEVT_BUTTON, ID_BTN_ENCODE);
            queue->GetEventHandler()->ProcessEvent(e);
        };
        // A random moment: some engine has converted a random amount, or the
        // queue has gone idle.
        auto someMoment = [&] {
            const double seconds = pick(0, 20) / 10.0;
            PumpEventsUntil([&] {
                notePids();
                if (!queue->GetTimer().IsRunning())
                    return true;
                for (MediaItemData* item : items)
                    if (item->state == ITEM_CONVERTING && item->GetDriver() &&
                        item->GetDriver()->GetEncodedSeconds() > seconds)
                        return true;
                return false;
            }, 60000);
            notePids();
        };

        encode();
        std::string steps = "steps:";  // the actions taken, for a failure message
        std::set<wxString> vanished;
        for (int step = pick(1, 4); step > 0; --step) {
            someMoment();
            const int action = pick(0, 3);
            steps += " " + std::to_string(action);
            switch (action) {
            case 0:  // pause, or resume what is paused
                encode();
                break;
            case 1:
                queue->StopEncoding();
                break;
            case 2:  // a source that waits goes away
                for (MediaItemData* item : items) {
                    if ((item->state == ITEM_QUEUED || item->state == ITEM_IDLE) && !vanished.count(item->source)) {
                        wxRemoveFile(item->source);
                        vanished.insert(item->source);
                        break;
                    }
                }
                break;
            default:  // Encode again: starts what is idle, or pauses
                encode();
                break;
            }
        }
        someMoment();
        const int ending = pick(0, 2);
        if (ending == 0) {
            // Whatever is left paused goes on; then the queue must come to rest.
            ASSERT_TRUE(PumpEventsUntil([&] {
                notePids();
                if (!CConvertQueue::IsEncoding(items, true) && CConvertQueue::IsEncoding(items, false))
                    encode();
                return !CConvertQueue::HasWorkInHand(items);
            }, 180000)) << "a row is stuck after " << steps << ":" << rowsNow();
            for (MediaItemData* item : items) {
                EXPECT_NE(item->state, ITEM_QUEUED);
                EXPECT_NE(item->state, ITEM_CONVERTING);
                EXPECT_NE(item->state, ITEM_RESUMING);
                EXPECT_NE(item->state, ITEM_PAUSED);
                if (vanished.count(item->source) && item->state == ITEM_FAILED) {
                    EXPECT_FALSE(item->problem.empty());
                }
            }
            frame->Destroy();
        } else if (ending == 1) {
            frame->Close();
        } else {
            ::kill(::getpid(), SIGTERM);
        }
        ASSERT_TRUE(PumpEventsUntil([] { return GetMainFrm() == nullptr; }, 60000)) << "the window did not close";

        for (long pid : pids)
            EXPECT_TRUE(ProcessGone(pid)) << "engine " << pid << " still runs";
        for (const auto& [path, bytes] : sources) {
            if (!vanished.count(path)) {
                EXPECT_EQ(mvx::test::ReadFile(std::string(path.fn_str())), bytes) << path;
            }
        }
        EXPECT_EQ(mvx::test::ReadFile(std::string(userFile.fn_str())), "the user's own");
        for (const wxString& file : FilesIn(out)) {
            if (file != userFile) {
                EXPECT_TRUE(OpensAsMedia(file)) << "broken file under a final name: " << file;
            }
        }
    }
    yes.Unregister();
}
