// The engine process driver against real child processes: the stand-in
// engine, staged as "kovex" in a folder whose path holds blanks.
#include "app/EngineMutex.h"
#include "app/QVORedirect.h"
#include "app/tests/EngineTestKit.h"
#include "app/wxQVOExecute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>
#include <mutex>
#include <utility>
#include <thread>

using namespace mvx::test;

namespace {

// Records what the driver hands on, and the exit code as the queue's driver does.
class RecordingDriver : public QVORedirect {
public:
    // Kills any engine still running, so no process outlives the test that started it.
    ~RecordingDriver() override { TerminateChildProcess(); }

    void OnChildStarted(const wxString& command) override
    {
        // The callbacks can run on a thread other than the test's, so every member is guarded by
        // m_lock.
        std::lock_guard<std::mutex> lock(m_lock);
        m_started = command;
    }
    void OnChildStdOutWrite(const wxString& line) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_out.push_back(line);
    }
    void OnChildStdErrWrite(const wxString& line) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_err.push_back(line);
    }
    void OnChildTerminate(int code) override
    {
        // Sets the exit code before taking the lock, which is what GetExitCode reads afterwards.
        SetExitCode(code);
        std::lock_guard<std::mutex> lock(m_lock);
        // Records the calling thread, so a test can tell which thread reported the end.
        m_endThread = std::this_thread::get_id();
        ++m_ends;
    }

    // Each accessor returns a copy taken under the lock.
    std::vector<wxString> Out() { std::lock_guard<std::mutex> l(m_lock); return m_out; }
    std::vector<wxString> Err() { std::lock_guard<std::mutex> l(m_lock); return m_err; }
    wxString Started() { std::lock_guard<std::mutex> l(m_lock); return m_started; }
    std::thread::id EndThread() { std::lock_guard<std::mutex> l(m_lock); return m_endThread; }
    int Ends() { std::lock_guard<std::mutex> l(m_lock); return m_ends; }

private:
    std::mutex m_lock;
    std::vector<wxString> m_out, m_err;
    wxString m_started;
    std::thread::id m_endThread;
    int m_ends = 0;
};

// Gives the parameterised tests the readable suffixes library and manual.
const char* ModeName(EndMode mode)
{
    return mode == EndMode::Library ? "library" : "manual";
}

// Waits for the end of the run the way its mode delivers it: the library
// reports only while the event loop runs; the waiting thread needs no loop.
bool WaitForEnd(QVORedirect& driver, EndMode mode)
{
    const bool ended = mode == EndMode::Manual
        ? SleepUntil([&] { return !driver.IsChildRunning(); }, 10000)
        : PumpEventsUntil([&] { return !driver.IsChildRunning(); }, 10000);
    PumpEvents(50);  // let a report on the GUI thread collect the child
    return ended;
}

std::vector<std::string> Utf8(const std::vector<wxString>& args)
{
    std::vector<std::string> out;
    for (const wxString& a : args)
        out.push_back(a.utf8_string());
    return out;
}

} // namespace

// A path ending in a component named kovex stays whole despite its blanks, while a component that
// merely starts with that name does not end it; the rest splits at blanks, with quotes grouping
// and backslashes escaping.
TEST(QVOSplitCommand, SplitsTheWayTheEngineExpects)
{
    struct Case {
        const char* command;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"/a b/Mova drix.app/Contents/MacOS/kovex -@ -y -i in.mp4",
         {"/a b/Mova drix.app/Contents/MacOS/kovex", "-@", "-y", "-i", "in.mp4"}},
        {"/a b/kovex", {"/a b/kovex"}},
        {"/a b/kovex  \t ", {"/a b/kovex"}},
        {"/e/kovex -y \"/out dir/my file.mp4\"", {"/e/kovex", "-y", "/out dir/my file.mp4"}},
        {"/e/kovex 'single quoted' x", {"/e/kovex", "single quoted", "x"}},
        {"/e/kovex \"say \\\"hi\\\" now\"", {"/e/kovex", "say \"hi\" now"}},
        {"/e/kovex a\\ b c", {"/e/kovex", "a b", "c"}},
        {"/e/kovex ab\"cd", {"/e/kovex", "ab\"cd"}},
        {"/e/kovex -a -b\\", {"/e/kovex", "-a"}},
        {"/e/kovex -a \"unterminated", {"/e/kovex", "-a", "unterminated"}},
        {"/e/kovex -title \"\" -y", {"/e/kovex", "-title", "", "-y"}},
        {"/kovexfiles/bin/kovex -y", {"/kovexfiles/bin/kovex", "-y"}},
        {"/bin/echo hi there", {"/bin/echo", "hi", "there"}},
    };
    for (const Case& c : cases) {
        std::vector<wxString> args;
        EXPECT_TRUE(QVOSplitCommand(wxString::FromUTF8(c.command), args)) << c.command;
        EXPECT_EQ(Utf8(args), c.args) << c.command;
    }
}

// Empty or blank commands are refused, and a refused command always leaves the argument list
// empty.
TEST(QVOSplitCommand, RefusesEmptyAndOverlongCommands)
{
    std::vector<wxString> args;
    EXPECT_FALSE(QVOSplitCommand(wxEmptyString, args));
    EXPECT_FALSE(QVOSplitCommand(wxT("   "), args));
    EXPECT_TRUE(args.empty());

    wxString command = wxT("/e/kovex");
    // The program plus kQVOMaxArguments - 1 words make exactly the limit; one more is refused.
    for (size_t n = 1; n < kQVOMaxArguments; ++n)
        command += wxT(" a");
    EXPECT_TRUE(QVOSplitCommand(command, args));
    EXPECT_EQ(args.size(), kQVOMaxArguments);
    EXPECT_FALSE(QVOSplitCommand(command + wxT(" one-too-many"), args));
    EXPECT_TRUE(args.empty());
}

// The engine writes the arguments it received to argsFile, so the test compares the real argv,
// with the escaped quotes arriving as plain quotes.
TEST(QVORedirect, EngineReceivesItsArgumentsSplit)
{
    EngineStage stage;
    const std::string argsFile = stage / "args";
    RecordingDriver driver;
    const wxString command = stage.Command(
        "-@ -y --args=" + argsFile + " \"/out dir/a \\\"b\\\".mp4\"");
    ASSERT_EQ(driver.StartChildProcess(command, wxT("ppc")), 1);
    // OnChildStarted gets the command as given, before any splitting.
    EXPECT_EQ(driver.Started(), command);
    ASSERT_TRUE(WaitForEnd(driver, EndMode::Library));
    EXPECT_EQ(driver.GetExitCode(), 0);
    EXPECT_EQ(ReadArgs(argsFile),
              (std::vector<std::string>{stage.EnginePath(), "-@", "-y", "--args=" + argsFile,
                                        "/out dir/a \"b\".mp4"}));
}

class QVORedirectModes : public ::testing::TestWithParam<EndMode> {
protected:
    // Each mode makes the staged engine deliver its end either through the library on the GUI
    // thread or on a waiting thread.
    void SetUp() override { stage.UseMode(GetParam()); }
    EngineStage stage;
};

TEST_P(QVORedirectModes, ReportsExitCodes)
{
    // Deaths by signals read as -1; every exit code is handed on as it is.
    struct Case {
        const char* script;
        int code;
    };
    // Signal 11 and a kill by 9 after ignoring 15 both give -1, whereas 255 stays 255.
    const Case cases[] = {
        {"--exit=0", 0},
        {"--exit=3", 3},
        {"--exit=255", 255},
        {"--die=11", -1},
        {"--ignore=15 --die=9", -1},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The engine waits for a gate opened once the start has returned, so
        // every case ends while the driver is waiting for it.
        const std::string gate = stage / ("gate" + std::to_string(n++));
        RecordingDriver driver;
        ASSERT_EQ(driver.StartChildProcess(stage.Command("--await=" + gate + " " + c.script), wxT("ppc")), 1);
        EXPECT_EQ(driver.IsManualTermination(), GetParam() == EndMode::Manual);
        ASSERT_TRUE(WriteFile(gate, "1"));
        ASSERT_TRUE(WaitForEnd(driver, GetParam())) << c.script;
        EXPECT_EQ(driver.GetExitCode(), c.code) << c.script;
        // Exactly one end report for each run.
        EXPECT_EQ(driver.Ends(), 1) << c.script;
        EXPECT_EQ(driver.EndThread() == std::this_thread::get_id(), GetParam() == EndMode::Library)
            << "the end is reported on the " << (GetParam() == EndMode::Library ? "GUI" : "waiting")
            << " thread";
    }
}

TEST_P(QVORedirectModes, AnEngineThatEndsAtOnceIsReportedOnce)
{
    // Such an engine may end while it is being started: its end is still
    // reported once, as the mode says, as a failure when the engine failed.
    for (int n = 0; n < 10; ++n) {
        RecordingDriver driver;
        ASSERT_EQ(driver.StartChildProcess(stage.Command("--exit=3"), wxT("ppc")), 1);
        ASSERT_TRUE(WaitForEnd(driver, GetParam()));
        EXPECT_EQ(driver.GetExitCode(), 3);
        EXPECT_EQ(driver.Ends(), 1);
    }
}

TEST_P(QVORedirectModes, HandsOnEveryLineUpToTheEnd)
{
    RecordingDriver driver;
    ASSERT_EQ(driver.StartChildProcess(
                  stage.Command("--out=first --outcr=cr --outcrlf=crlf \"--err=|Warning>>> w\" "
                                "--errlines=150 --outraw=unfinished --exit=1"),
                  wxT("ppc")),
              1);
    ASSERT_TRUE(WaitForEnd(driver, GetParam()));
    EXPECT_EQ(driver.GetExitCode(), 1);
    // Lines ended by LF, CR or CRLF arrive, and so does a last line with no ending.
    EXPECT_EQ(driver.Out(), (std::vector<wxString>{"first", "cr", "crlf", "unfinished"}));
    const std::vector<wxString> err = driver.Err();
    // One warning and 150 error lines: the driver hands on all 151, with no limit of its own.
    ASSERT_EQ(err.size(), 151u);
    EXPECT_EQ(err.front(), wxT("|Warning>>> w"));
    EXPECT_EQ(err.back(), wxT("|Error>>> line 150"));
}

TEST_P(QVORedirectModes, KillEndsWithFFFF)
{
    RecordingDriver driver;
    // The engine ignores signal 15, so only the kill can end it.
    ASSERT_EQ(driver.StartChildProcess(stage.Command("--ignore=15 --out=ready --idle"), wxT("ppc")), 1);
    ASSERT_TRUE(SleepUntil([&] { return !driver.Out().empty(); }, 10000));
    driver.TerminateChildProcess();
    EXPECT_FALSE(driver.IsChildRunning());
    EXPECT_EQ(driver.GetExitCode(), 0xffff);
    // An engine that would not stop was killed, and is gone by the time the
    // call returns: nothing writes into its target afterwards.
    EXPECT_TRUE(WaitForExit(driver.GetProcessId(), 0));
    PumpEvents(200);  // the late end report must not touch the killed driver
    SleepUntil([] { return false; }, 50);
    EXPECT_EQ(driver.GetExitCode(), 0xffff);
    // A killed run gets no end report, so the exit code stays 0xffff.
    EXPECT_EQ(driver.Ends(), 0);
}

TEST_P(QVORedirectModes, KillWithEndReportPendingEndsWithFFFF)
{
    RecordingDriver driver;
    const std::string gate = stage / "gate";
    ASSERT_EQ(driver.StartChildProcess(stage.Command("--await=" + gate + " --exit=0"), wxT("ppc")), 1);
    {
        // The GUI thread's report waits for the event loop; the waiting
        // thread's waits for g_mutex.
        wxMutexLocker hold(g_mutex);
        ASSERT_TRUE(WriteFile(gate, "1"));
        // The engine has exited, yet the driver still counts it as running because its end has not
        // been reported.
        ASSERT_TRUE(WaitForExit(driver.GetProcessId(), 10000));
        EXPECT_TRUE(driver.IsChildRunning());
        driver.TerminateChildProcess();
    }
    EXPECT_EQ(driver.GetExitCode(), 0xffff);
    PumpEvents(200);
    EXPECT_EQ(driver.GetExitCode(), 0xffff);
    EXPECT_EQ(driver.Ends(), 0);
}

TEST_P(QVORedirectModes, StopAndContinueKeepTheRunningFlag)
{
    RecordingDriver driver;
    ASSERT_EQ(driver.StartChildProcess(stage.Command("--times=400:5"), wxT("ppc")), 1);
    ASSERT_TRUE(SleepUntil([&] { return driver.Out().size() >= 3; }, 10000));

    ASSERT_TRUE(driver.SuspendChildProcess());
    // Lines written before the stop may still be on their way: wait until
    // the count holds still.
    size_t whileStopped = driver.Out().size();
    SleepUntil([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const size_t now = driver.Out().size();
        return std::exchange(whileStopped, now) == now;
    }, 5000);
    // A further 200 ms with the engine stopped, to show that no new line comes.
    SleepUntil([] { return false; }, 200);
    EXPECT_EQ(driver.Out().size(), whileStopped) << "a stopped engine writes nothing";
    PumpEvents(100);
    // IsChildRunning returns an int, and a stopped engine still reads 1.
    EXPECT_EQ(driver.IsChildRunning(), 1);

    ASSERT_TRUE(driver.ResumeChildProcess());
    EXPECT_TRUE(SleepUntil([&] { return driver.Out().size() > whileStopped + 3; }, 10000));
    EXPECT_EQ(driver.IsChildRunning(), 1);

    driver.TerminateChildProcess();
    EXPECT_FALSE(driver.SuspendChildProcess()) << "no signal for a run that has ended";
    EXPECT_FALSE(driver.ResumeChildProcess());
}

// An engine stopped by SuspendChildProcess must still end when it is terminated.
TEST_P(QVORedirectModes, KillingAStoppedEngineEndsIt)
{
    RecordingDriver driver;
    ASSERT_EQ(driver.StartChildProcess(stage.Command("--out=ready --idle"), wxT("ppc")), 1);
    ASSERT_TRUE(SleepUntil([&] { return !driver.Out().empty(); }, 10000));
    ASSERT_TRUE(driver.SuspendChildProcess());
    driver.TerminateChildProcess();
    EXPECT_EQ(driver.GetExitCode(), 0xffff);
    EXPECT_TRUE(WaitForExit(driver.GetProcessId(), 10000));
    PumpEvents(100);
}

INSTANTIATE_TEST_SUITE_P(BothModes, QVORedirectModes,
                         ::testing::Values(EndMode::Library, EndMode::Manual),
                         [](const auto& info) { return std::string(ModeName(info.param)); });

TEST(QVORedirect, AnEngineThatCannotStartEndsFailed)
{
    EngineStage stage;
    struct Case {
        wxString command;
        EndMode mode;
    };
    // An empty command and a path that does not exist; each must still end as failed, with neither
    // 0 nor 0xffff.
    const Case cases[] = {
        {wxEmptyString, EndMode::Manual},
        {wxString::FromUTF8(stage / "no such folder/kovex -y"), EndMode::Library},
        {wxString::FromUTF8(stage / "no such folder/kovex -y"), EndMode::Manual},
    };
    for (const Case& c : cases) {
        stage.UseMode(c.mode);
        RecordingDriver driver;
        driver.StartChildProcess(c.command, wxT("ppc"));
        EXPECT_TRUE(WaitForEnd(driver, c.mode)) << c.command;
        EXPECT_NE(driver.GetExitCode(), 0) << c.command;
        EXPECT_NE(driver.GetExitCode(), 0xffff) << c.command;
        if (c.command.empty()) {
            // Only the empty command gives exactly -1.
            EXPECT_EQ(driver.GetExitCode(), -1);
        }
        EXPECT_EQ(driver.Started(), c.command);
    }
}

// The i386 architecture forces the waiting-thread mode whatever the system version says.
TEST(QVORedirect, ArchI386AsksForTheWaitingThread)
{
    EngineStage stage;  // the system version alone would ask for the GUI thread
    RecordingDriver driver;
    ASSERT_EQ(driver.StartChildProcess(stage.Command("--exit=7"), wxT("i386")), 1);
    EXPECT_TRUE(driver.IsManualTermination());
    ASSERT_TRUE(WaitForEnd(driver, EndMode::Manual));
    EXPECT_EQ(driver.GetExitCode(), 7);
}

// Leaving the scope destroys the driver, and the engine must exit within ten seconds.
TEST(QVORedirect, DestroyingARunningDriverKillsItsEngine)
{
    EngineStage stage;
    long pid = 0;
    {
        RecordingDriver driver;
        ASSERT_EQ(driver.StartChildProcess(stage.Command("--idle"), wxT("ppc")), 1);
        pid = driver.GetProcessId();
    }
    EXPECT_TRUE(WaitForExit(pid, 10000));
    PumpEvents(200);  // a late end report finds no driver
}

namespace {
// One "Name:\t<hex>" mask line of /proc/<pid>/status.
unsigned long long StatusMask(long pid, const std::string& name)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(name + ":", 0) == 0)
            return std::stoull(line.substr(name.size() + 1), nullptr, 16);
    return ~0ull;
}
} // namespace

TEST(QVORedirect, TheEngineStartsWithDefaultSignalsAndOnlyItsOwnDescriptors)
{
    // Whatever the application blocks, ignores or leaves open, the engine
    // must hear its stop request and hold nothing of ours.
    EngineStage stage;
    // Blocks SIGTERM in this thread, ignores SIGINT and opens a descriptor without close-on-exec,
    // all just before the start.
    sigset_t term, old;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &term, &old);
    struct sigaction ignore {}, oldInt {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &oldInt);
    const int leaked = open("/dev/null", O_RDONLY);  // not closed on exec

    RecordingDriver driver;
    const int started = driver.StartChildProcess(stage.Command("--out=ready --idle"), wxT("ppc"));
    // Restores each setting right after the start, so only the engine could have inherited them.
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    sigaction(SIGINT, &oldInt, nullptr);
    close(leaked);
    ASSERT_EQ(started, 1);
    ASSERT_TRUE(SleepUntil([&] { return !driver.Out().empty(); }, 10000));

    const long pid = driver.GetProcessId();
    EXPECT_EQ(StatusMask(pid, "SigBlk"), 0u);
    // In the mask, bit n - 1 stands for signal n.
    EXPECT_EQ(StatusMask(pid, "SigIgn") & ((1ull << (SIGTERM - 1)) | (1ull << (SIGINT - 1))), 0u);
    std::vector<std::string> fds;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
        fds.push_back(entry.path().filename().string());
    std::sort(fds.begin(), fds.end());
    // Only standard input, output and error may be open in the engine.
    EXPECT_EQ(fds, (std::vector<std::string>{"0", "1", "2"}));
    driver.TerminateChildProcess();
}

// The ProductVersion in the system version file selects the mode: 10.4.11 and 10.6 use the
// library, while 10.5.8, a missing file or a missing key select manual and print a message.
TEST(QVORedirect, SystemVersionChoosesTheTerminationMode)
{
    TempDir dir;
    struct Case {
        const char* body;   // null: no file at all
        bool manual;
        const char* message;
    };
    const Case cases[] = {
        {nullptr, true, "impossible, only if higher version we don't know\n"},
        {"<key>ProductVersion</key><string>10.5.8</string>", true,
         "impossible range, only if higher version we don't know\n"},
        {"<key>ProductVersion</key><string>10.4.11</string>", false, ""},
        {"<key>ProductVersion</key><string>10.6</string>", false, ""},
        {"<key>ProductName</key><string>Mac OS X</string>", true,
         "productVersion impossible, only if higher version we don't know\n"},
    };
    // Saved here and restored after the cases, so later tests read the usual file.
    const wxString saved = QVORedirect::GetSystemVersionPath();
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = dir / ("SystemVersion" + std::to_string(n++) + ".plist");
        // A null body writes no file, so the missing-file case is tested.
        if (c.body)
            WriteFile(path, std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>") + c.body +
                                "</dict></plist>");
        QVORedirect::SetSystemVersionPath(wxString::FromUTF8(path));
        testing::internal::CaptureStdout();
        EXPECT_EQ(QVORedirect::shouldManuallyTerminate(), c.manual) << path;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << path;
    }
    QVORedirect::SetSystemVersionPath(saved);
}
