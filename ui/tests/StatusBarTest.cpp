/*
 * Tests the status bar's text as written from other threads. WriteText may run on any thread: the
 * text can be read back at once, while the repaint happens on the GUI thread when the event loop
 * runs. Concurrent writes must never leave a mix of two strings. The StatusLine handed out by
 * GetStatusLine is held through a shared_ptr, so writes through it remain possible after the bar's
 * window is gone.
 */
#include "ui/CStatusBarWnd.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Counts paints and still draws, so the real painting is exercised along with the count.
class CountingStatusBar : public CStatusBarWnd {
public:
    using CStatusBarWnd::CStatusBarWnd;
    void DrawBackGround(wxDC* dc) override
    {
        ++paints;
        CStatusBarWnd::DrawBackGround(dc);
    }
    // Atomic because the test resets and reads the counter itself while paints add to it.
    std::atomic<int> paints{0};
};

} // namespace

TEST(StatusBarTest, WriteFromAnotherThreadRepaintsOnTheGuiThread)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("status"), wxPoint(0, 0), wxSize(300, 100));
    auto* bar = new CountingStatusBar(frame);
    bar->SetSize(0, 0, 300, 20);
    frame->Show();
    mvx::test::PumpEvents(50);
    EXPECT_TRUE(bar->GetText().empty());

    bar->paints = 0;
    // The thread is joined before the text is checked, so the text must be set by the time
    // WriteText returns. The paint arrives only once the main loop is pumped.
    std::thread([bar] { bar->WriteText(wxT("converting 42%")); }).join();
    EXPECT_EQ(bar->GetText(), wxT("converting 42%"));
    EXPECT_TRUE(mvx::test::PumpEventsUntil([&] { return bar->paints > 0; }, 2000));

    bar->WriteText(wxString());
    EXPECT_TRUE(bar->GetText().empty());
    frame->Destroy();
    mvx::test::PumpEvents(20);
}

TEST(StatusBarTest, ConcurrentWritersNeverTearTheTextAndTheLastOneShows)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("status"), wxPoint(0, 0), wxSize(300, 100));
    auto* bar = new CStatusBarWnd(frame);
    frame->Show();
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        const wxString a(wxT('a'), 300), b(wxT('b'), 300);
        // Alternates two 300-character strings, so a torn read would show as a mix of a and b.
        for (int i = 0; !stop; ++i)
            bar->WriteText(i % 2 ? a : b);
        bar->WriteText(wxT("done"));
    });
    for (int i = 0; i < 300; ++i) {
        const wxString text = bar->GetText();
        if (!text.empty()) {
            ASSERT_TRUE(text == wxString(wxT('a'), 300) || text == wxString(wxT('b'), 300) || text == wxT("done"))
                << "torn text of length " << text.length();
        }
        // Pumping every 30 reads lets the queued repaints run while the writer is still busy.
        if (i % 30 == 0)
            mvx::test::PumpEvents(5);  // let queued repaints run meanwhile
    }
    stop = true;
    reader.join();
    EXPECT_EQ(bar->GetText(), wxT("done"));
    frame->Destroy();
    mvx::test::PumpEvents(20);
}

TEST(StatusBarTest, WritesAfterTheBarIsDestroyedAreHarmless)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("status"));
    auto* bar = new CStatusBarWnd(frame);
    // The test's own shared_ptr keeps the StatusLine alive after the frame destroys the bar.
    std::shared_ptr<mvx::StatusLine> line = bar->GetStatusLine();
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop)
            line->Set(wxT("still running"));
    });
    mvx::test::PumpEvents(20);
    frame->Destroy();
    mvx::test::PumpEvents(50);  // the bar goes while the reader writes
    stop = true;
    reader.join();
    // Once the bar is gone, the line still keeps and returns what it was given.
    line->Set(wxT("after"));
    EXPECT_EQ(line->Get(), wxT("after"));
}
