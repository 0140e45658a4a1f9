/*
 * Tests LogBuffer and the CLogWnd that shows it. LogBuffer accepts texts of 1 to 499 characters
 * and adds a two-space prefix to each one. It drops its oldest whole lines to stay within
 * kMaxChars. Append and Clear raise its changed flag, and showing the text or TakeIfChanged lowers
 * it. The window copies the buffer into its text control only while it is shown. It shares the
 * buffer through a shared_ptr, so other threads can keep appending. Closing the window only hides
 * it and empties the control.
 */
#include "ui/CLogWnd.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <thread>
#include <vector>

using mvx::LogBuffer;

TEST(LogBufferTest, TextLengthLimits)
{
    struct Case { size_t length; bool kept; };
    // These are the boundaries on both sides: 0 and 500 are refused, while 1 and 499 are kept.
    for (const Case c : {Case{0, false}, Case{1, true}, Case{499, true}, Case{500, false}}) {
        LogBuffer buffer;
        EXPECT_EQ(buffer.Append(wxString(wxT('x'), c.length)), c.kept) << c.length;
        EXPECT_EQ(buffer.IsChanged(), c.kept) << "an empty or long text changes nothing";
        // A kept text reads back two characters longer because of its two-space prefix. For
        // example, 499 x's become 501 characters.
        EXPECT_EQ(buffer.Text().length(), c.kept ? c.length + 2 : 0u);
    }
}

TEST(LogBufferTest, KeepsTheNewestLinesAndDropsTheOldest)
{
    LogBuffer buffer;
    // With the prefix, each entry is 11 characters, so 200 of them make 2200 characters and force
    // older lines out.
    for (int i = 0; i < 200; ++i)
        buffer.Append(wxString::Format(wxT("line %03d\n"), i));
    const wxString text = buffer.Text();
    EXPECT_LE(text.length(), LogBuffer::kMaxChars);
    // Only whole 11-character lines are dropped, so at most 11 characters below the cap can be
    // left unused.
    EXPECT_GT(text.length(), LogBuffer::kMaxChars - 12);
    EXPECT_TRUE(text.EndsWith(wxT("  line 199\n")));
    EXPECT_TRUE(text.StartsWith(wxT("  line "))) << "whole lines are dropped";
    EXPECT_EQ(text.Find(wxT("line 000")), wxNOT_FOUND);

    // The longest texts still fit, each replacing older ones.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(buffer.Append(wxString(static_cast<wxChar>('a' + i), 499)));
    EXPECT_LE(buffer.Text().length(), LogBuffer::kMaxChars);
    EXPECT_TRUE(buffer.Text().EndsWith(wxString(wxT('e'), 499)));

    buffer.Clear();
    EXPECT_TRUE(buffer.Text().empty());
    // Clear counts as a change, so the next ShowLog empties the control.
    EXPECT_TRUE(buffer.IsChanged());
}

TEST(LogBufferTest, ConcurrentAppendsLoseNoStructure)
{
    LogBuffer buffer;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&buffer, t] {
            // Four writer threads each append 2000 numbered entries.
            for (int i = 0; i < 2000; ++i)
                buffer.Append(wxString::Format(wxT("t%d-%04d\n"), t, i));
        });
    wxString seen;
    // The main thread reads the buffer while the writers are still appending.
    for (int i = 0; i < 200; ++i)
        buffer.TakeIfChanged(&seen);
    for (auto& th : threads)
        th.join();
    // After the joins, this becomes the newest entry.
    buffer.Append(wxT("end\n"));
    const wxString text = buffer.Text();
    EXPECT_LE(text.length(), LogBuffer::kMaxChars);
    EXPECT_TRUE(text.EndsWith(wxT("  end\n")));
    // Every entry is whole ("  tN-NNNN") and each thread's lines keep their order.
    int last[4] = {-1, -1, -1, -1};
    size_t count = 0;
    // Each BeforeLast strips one line end. For "…  t3-1999\n  end\n" the first call leaves "…
    // t3-1999\n  end" and the second leaves "…  t3-1999". This removes the end entry, and escape 0
    // means wxSplit treats no character as an escape.
    for (const wxString& line : wxSplit(text.BeforeLast(wxT('\n')).BeforeLast(wxT('\n')), wxT('\n'), 0)) {
        // An entry such as "  t2-0042" is 9 characters long: the prefix, "t", the thread digit, a
        // dash and four digits.
        ASSERT_EQ(line.length(), 9u) << line;
        ASSERT_TRUE(line.StartsWith(wxT("  t"))) << line;
        // Index 3 holds the thread digit, and Mid(5) holds the four-digit counter.
        const int t = line[3] - '0';
        long n = 0;
        line.Mid(5).ToLong(&n);
        ASSERT_TRUE(t >= 0 && t < 4) << line;
        // The counters must rise within each thread. A torn or reordered entry fails here.
        EXPECT_GT(n, last[t]) << line;
        last[t] = static_cast<int>(n);
        ++count;
    }
    // Requiring many surviving entries keeps the loop from passing on almost nothing.
    EXPECT_GT(count, 100u);
}

TEST(LogWndTest, ShowLogFillsTheBoxOnlyWhenShown)
{
    // With no parent this is a top-level window, and it starts hidden.
    auto* log = new CLogWnd(nullptr);
    EXPECT_FALSE(log->IsShown());
    log->AddLog(wxT("first\n"));
    log->ShowLog();  // hidden: the change stays pending
    EXPECT_TRUE(log->GetTextCtrl()->GetValue().empty());
    EXPECT_TRUE(log->GetBuffer()->IsChanged());

    log->Show();
    log->ShowLog();
    EXPECT_EQ(log->GetTextCtrl()->GetValue(), wxT("  first\n"));
    // ShowLog on a shown window consumes the pending change.
    EXPECT_FALSE(log->GetBuffer()->IsChanged());

    // A reader thread keeps the buffer; it outlives the window.
    std::shared_ptr<mvx::LogBuffer> buffer = log->GetBuffer();
    // The append runs on another thread through the copied pointer, and ShowLog on this thread
    // picks it up.
    std::thread([buffer] { buffer->Append(wxT("second\n")); }).join();
    log->ShowLog();
    EXPECT_EQ(log->GetTextCtrl()->GetValue(), wxT("  first\n  second\n"));

    log->Clear();
    log->ShowLog();
    // The cleared buffer reaches the control on the next ShowLog.
    EXPECT_TRUE(log->GetTextCtrl()->GetValue().empty());

    log->SetSize(400, 300);
    log->PlaceControls();
    // PlaceControls stretches the text control over the whole client area.
    EXPECT_EQ(log->GetTextCtrl()->GetSize(), log->GetClientSize());

    // Closing only hides the window; it is kept for the next time. (The
    // window is mapped first: a late map notification would show it again.
    // Once the display shows it, the notification is waiting here.)
    const std::string title(log->GetTitle().utf8_str());
    // Waits, with a limit of 10000, until the display reports a window with the log's title.
    ASSERT_TRUE(mvx::test::PumpEventsUntil([&] { return mvx::test::WindowTitled(title); }, 10000)) << title;
    mvx::test::DispatchPending();
    log->Close();
    mvx::test::DispatchPending();
    EXPECT_FALSE(log->IsShown());
    // Closing also empties the text control.
    EXPECT_EQ(log->GetTextCtrl()->GetValue(), wxString());
    log->Destroy();
    mvx::test::PumpEvents(20);
    // The test's own shared_ptr keeps the buffer alive after the window is destroyed.
    EXPECT_TRUE(buffer->Append(wxT("after the window\n")));
}
