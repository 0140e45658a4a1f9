// The queue's engine driver: the meaning of the engine's lines, what reaches
// the status bar and the log window, and the replay of a run.
#include "app/QVORedir.h"
#include "app/tests/EngineTestKit.h"
#include "ui/CLogWnd.h"
#include "ui/CStatusBarWnd.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

using namespace mvx::test;

namespace {

// Gives each test a frame holding a status bar and a log window; a driver reaches them only after
// Connect.
class QVORedirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The two windows are children of the frame, so destroying the frame destroys them too.
        m_frame = new wxFrame(nullptr, wxID_ANY, wxT("driver test"));
        m_status = new CStatusBarWnd(m_frame);
        m_log = new CLogWnd(m_frame);
    }
    void TearDown() override
    {
        m_frame->Destroy();
        // Top-level window destruction waits for the event loop, so events are pumped to let it
        // finish.
        PumpEvents(20);
    }

    void Connect(QVORedir& driver)
    {
        // Until both are set, the driver keeps lines without showing them anywhere.
        driver.SetLogWnd(m_log);
        driver.SetStatusWnd(m_status);
    }
    wxString LogText() const { return m_log->GetBuffer()->Text(); }
    wxString StatusText() const { return m_status->GetText(); }

    bool WaitForEnd(QVORedir& driver)
    {
        // Waits up to ten seconds for the engine to end while pumping events, then pumps a little
        // more so reports already queued reach the windows.
        const bool ended = PumpEventsUntil([&] { return !driver.IsChildRunning(); }, 10000);
        PumpEvents(50);
        return ended;
    }

    // The staged engine whose Command builds every command these tests run.
    EngineStage m_stage;
    wxFrame* m_frame = nullptr;
    CStatusBarWnd* m_status = nullptr;
    CLogWnd* m_log = nullptr;
};

} // namespace

TEST_F(QVORedirTest, TimeAndStatusLines)
{
    QVORedir driver;
    Connect(driver);
    // Sets converting as the status line; the cases below check that time lines never replace it.
    driver.PrintStdOut(wxT("converting"));

    struct Case {
        wxString line;
        double seconds;
    };
    const Case times[] = {
        {wxT("|Time>>> 12.5"), 12.5},
        {wxT("|Time>>>    7"), 7.0},
        {wxT("|Time>>> 3.25s"), 3.25},
        {wxT("|Time>>> "), 0.0},
        {wxT("|Time>>> none"), 0.0},
    };
    for (const Case& c : times) {
        // Sets a time of 99 before each case, so a case that reads 0 shows the time was reset
        // rather than kept.
        driver.PrintStdOut(wxT("|Time>>> 99"));
        driver.OnChildStdOutWrite(c.line);
        // Leading blanks and a trailing s are accepted; an empty or unreadable number gives 0.
        EXPECT_DOUBLE_EQ(driver.GetEncodedSeconds(), c.seconds) << c.line;
        EXPECT_EQ(StatusText(), wxT("converting")) << c.line;
        EXPECT_EQ(driver.GetLastStatusLine(), wxT("converting")) << c.line;
    }

    // A 500-character line is the longest that reaches the status bar.
    const wxString longest(wxT('s'), 500);
    driver.OnChildStdOutWrite(longest);
    EXPECT_EQ(StatusText(), longest);
    // A 501-character line and an empty line are both dropped, so the status bar and the last
    // status line keep the 500-character line.
    driver.OnChildStdOutWrite(wxString(wxT('t'), 501));
    driver.OnChildStdOutWrite(wxEmptyString);
    EXPECT_EQ(StatusText(), longest);
    EXPECT_EQ(driver.GetLastStatusLine(), longest);

    // One text holding several lines: every piece counts, in order.
    driver.OnChildStdOutWrite(wxT("a\r\n|Time>>> 4\rlast"));
    // CR, LF and CRLF each end a piece: a is shown, 4 is read as the time, and last is shown.
    EXPECT_DOUBLE_EQ(driver.GetEncodedSeconds(), 4.0);
    EXPECT_EQ(StatusText(), wxT("last"));

    // Disconnected, the line is kept but the status bar stays as it is.
    driver.SetStatusWnd(nullptr);
    driver.OnChildStdOutWrite(wxT("unseen"));
    EXPECT_EQ(StatusText(), wxT("last"));
    EXPECT_EQ(driver.GetLastStatusLine(), wxT("unseen"));
}

// Every stderr line is stored as written, while the log shows it indented by two blanks with its
// Error or Warning prefix removed.
TEST_F(QVORedirTest, ErrorLinesLoseTheirPrefixOnlyInTheLog)
{
    QVORedir driver;
    Connect(driver);
    driver.OnChildStdErrWrite(wxT("|Error>>> cannot open input"));
    driver.OnChildStdErrWrite(wxT("|Warning>>> odd frame rate"));
    driver.OnChildStdErrWrite(wxT("plain note"));
    // The 10-character prefix plus 501 characters make 511; the text is too long for the log but
    // is still stored whole.
    driver.OnChildStdErrWrite(wxT("|Error>>> ") + wxString(wxT('e'), 501));
    EXPECT_EQ(LogText(), wxT("  cannot open input\n  odd frame rate\n  plain note\n"));
    const wxArrayString stored = driver.GetErrorLines();
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0], wxT("|Error>>> cannot open input"));
    EXPECT_EQ(stored[1], wxT("|Warning>>> odd frame rate"));
    EXPECT_EQ(stored[3].length(), 511u) << "a stored line keeps its full text";
}

TEST(QVORedir, MessageColours)
{
    // Red for errors and olive for warnings; a prefix that does not start the line gives gray.
    EXPECT_EQ(QVORedir::GetMessageColor(wxT("|Error>>> x")), wxColour(255, 0, 0));
    EXPECT_EQ(QVORedir::GetMessageColor(wxT("|Warning>>> x")), wxColour(128, 128, 0));
    EXPECT_EQ(QVORedir::GetMessageColor(wxT("x |Error>>> ")), wxColour(128, 128, 128));
}

// A run to its end: the exit code, the last time and status line, and the first 200 of 201 error
// lines.
TEST_F(QVORedirTest, ARealRunFillsTheWindowsAndKeepsTwoHundredLines)
{
    QVORedir driver;
    Connect(driver);
    // Left in both windows before the start, to show that starting a run empties the log.
    m_log->AddLog(wxT("from an earlier run"));
    m_status->WriteText(wxT("earlier status"));
    // StartChildProcess returns 1 once the engine has started; the second argument names the
    // architecture.
    ASSERT_EQ(driver.StartChildProcess(
                  m_stage.Command("--out=Encoding --times=3:0 \"--outcrlf=|Time>>> 12.5\" --errlines=201 --exit=2"),
                  wxT("ppc")),
              1);
    ASSERT_TRUE(WaitForEnd(driver));

    EXPECT_EQ(driver.GetExitCode(), 2);
    EXPECT_DOUBLE_EQ(driver.GetEncodedSeconds(), 12.5);
    EXPECT_EQ(driver.GetLastStatusLine(), wxT("Encoding"));
    EXPECT_EQ(StatusText(), wxT("Encoding"));

    const wxArrayString stored = driver.GetErrorLines();
    ASSERT_EQ(stored.size(), QVORedir::kMaxErrorLines);
    EXPECT_EQ(stored.front(), wxT("|Error>>> line 1"));
    EXPECT_EQ(stored.back(), wxT("|Error>>> line 200"));
    const wxString log = LogText();
    EXPECT_FALSE(log.Contains(wxT("earlier run"))) << "the start empties the log";
    EXPECT_TRUE(log.EndsWith(wxT("  line 200\n"))) << log;
    EXPECT_FALSE(log.Contains(wxT("line 201")));
    EXPECT_FALSE(log.Contains(wxT("|Error>>>")));
}

// The driver runs unconnected at first; PrintLog later replaces the log with the stored lines and
// sets the status bar from the last status line.
TEST_F(QVORedirTest, ReplayDuringARunningEngineShowsEachLineOnce)
{
    const std::string marker = m_stage / "marker";
    const std::string gate = m_stage / "gate";
    QVORedir driver;
    ASSERT_EQ(driver.StartChildProcess(
                  m_stage.Command("--out=Working --errlines=3 --touch=" + marker + " --await=" + gate +
                                  " \"--err=|Warning>>> after\" --out=Later --idle"),
                  wxT("ppc")),
              1);
    // Waits until all three error lines are stored while the engine is blocked on the gate.
    ASSERT_TRUE(SleepUntil([&] { return driver.GetErrorLines().size() == 3; }, 10000));

    // The queue selects the row: connect, then replay what the run has kept.
    Connect(driver);
    // A line from another row, which the replay must remove.
    m_log->AddLog(wxT("another row's line"));
    driver.PrintLog();
    EXPECT_EQ(LogText(), wxT("  line 1\n  line 2\n  line 3\n"));
    EXPECT_EQ(StatusText(), wxT("Working"));

    // Opens the gate so the engine writes one more warning and status line.
    WriteFile(gate, "1");
    // The two lines travel on different pipes: wait for both.
    ASSERT_TRUE(SleepUntil(
        [&] { return driver.GetLastStatusLine() == wxT("Later") && driver.GetErrorLines().size() == 4; }, 10000));
    EXPECT_EQ(LogText(), wxT("  line 1\n  line 2\n  line 3\n  after\n"));
    EXPECT_EQ(StatusText(), wxT("Later"));

    driver.TerminateChildProcess();
    // A terminated run reads 0xffff as its exit code.
    EXPECT_EQ(driver.GetExitCode(), 0xffff);
    // A finished run replays the same way.
    m_log->Clear();
    m_status->WriteText(wxEmptyString);
    driver.PrintLog();
    EXPECT_EQ(LogText(), wxT("  line 1\n  line 2\n  line 3\n  after\n"));
    EXPECT_EQ(StatusText(), wxT("Later"));
}

TEST_F(QVORedirTest, ReplaysWhileLinesStreamStayInOrder)
{
    QVORedir driver;
    Connect(driver);
    // 120 warnings give many lines arriving while PrintLog replays over and over.
    ASSERT_EQ(driver.StartChildProcess(m_stage.Command("--warnings=120:1 --exit=0"), wxT("ppc")), 1);
    while (driver.IsChildRunning()) {
        driver.PrintLog();
        PumpEvents(3);
    }
    PumpEvents(50);
    // Whatever the interleaving, the log holds the newest lines in order,
    // each once.
    const wxArrayString stored = driver.GetErrorLines();
    ASSERT_EQ(stored.size(), 120u);
    wxString expected;
    // Builds the expected log from the newest line backwards and stops before kMaxChars would be
    // passed, so only the tail that fits the buffer is expected.
    for (size_t n = stored.size(); n-- > 0;) {
        const wxString entry = wxT("  tick ") + wxString::Format(wxT("%zu"), n + 1) + wxT("\n");
        if (expected.length() + entry.length() > mvx::LogBuffer::kMaxChars)
            break;
        expected = entry + expected;
    }
    EXPECT_EQ(LogText(), expected);
}

// The engine's word that the target ends short is noted whatever came
// before it, also beyond the lines a run keeps; other warnings are not.
TEST_F(QVORedirTest, AShortTargetIsNotedEvenBeyondTheStoredLines)
{
    const wxString shortLine =
        wxT("|Warning>>> The video stream #0 of the target ends at 7.88 s of the 20.00 s expected: "
            "the input holds no more of it");
    struct Case {
        wxString line;
        bool endsShort;
    };
    // Only a Warning line naming a video or audio stream of the target that ends short counts; the
    // same text without the prefix or with an Error prefix does not.
    const Case cases[] = {
        {shortLine, true},
        {wxT("|Warning>>> The audio stream #1 of the target ends at 0.50 s of the 2.00 s expected: x"), true},
        {wxT("|Warning>>> Stopped on request: the target holds what was converted until then"), false},
        {wxT("|Warning>>> The input's sound timestamps jump; the sound counts on across the jump"), false},
        {shortLine.Mid(wxString(wxT("|Warning>>> ")).length()), false},
        {wxT("|Error>>> The video stream #0 of the target ends at 7.88 s of the 20.00 s expected"), false},
    };
    for (const Case& c : cases) {
        // A new unconnected driver per case, so no case sees another's note.
        QVORedir driver;
        driver.OnChildStdErrWrite(c.line);
        EXPECT_EQ(driver.EndedShort(), c.endsShort) << c.line;
    }

    QVORedir driver;
    Connect(driver);
    // Fills the store to its limit with other lines; the short-target line after them is not
    // stored, yet it is still noted.
    for (size_t i = 0; i < QVORedir::kMaxErrorLines; ++i)
        driver.OnChildStdErrWrite(wxT("[aac] Input buffer exhausted before END element found"));
    EXPECT_FALSE(driver.EndedShort());
    driver.OnChildStdErrWrite(shortLine);
    EXPECT_TRUE(driver.EndedShort());
    EXPECT_EQ(driver.GetErrorLines().size(), QVORedir::kMaxErrorLines);
}
