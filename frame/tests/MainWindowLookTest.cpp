// The main window as a user sees it, in both shipped skins, checked on the
// pixels of the real window under Xvfb: the output strip shows its controls
// whole, and the queue's rows, header and selection read at 4.5:1 or better
// with the list focused or not. The screenshots go to build/screenshots/.
#include "frame/CMainFrame.h"

#include "app/CAppPref.h"
#include "app/QVOLanguage.h"
#include "frame/CMediaListCtrl.h"
#include "frame/CMediaListWnd.h"
#include "frame/COutputPanel.h"
#include "frame/tests/QueueFixture.h"
#include "frame/tests/ScreenChecks.h"
#include "tests/support/WindowGrab.h"
#include "ui/Contrast.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>

using mvx::test::Grab;
using mvx::test::TextContrast;
using mvx::test::PumpEvents;
using mvx::test::PumpEventsUntil;

namespace {

// Reads one pixel's red, green and blue into a colour with full alpha; x and y must lie inside the
// image.
wxColour Pixel(const wxImage& img, int x, int y)
{
    return wxColour(img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y));
}

// Parameterised by the skin's folder name, so each test below runs once per skin against a frame
// built fresh for that case.
class MainWindowLook : public ::testing::TestWithParam<const char*> {
protected:
    MainWindowLook()
    {
        // English strings are loaded before the frame exists, so its captions come from them.
        g_language.Init(g_pref.GetAppBuddleDir(), wxT("English"));
        // The parameter reaches the window only through the "last_skin" preference, so the
        // preference must hold the skin's folder before the frame is constructed.
        g_pref.PutString(wxT("last_skin"), g_pref.GetAppBuddleDir() + wxT("/skin/") + GetParam(), wxT("Preferences"));
        frame = new CMainFrame(wxT("Movadrix"));
        frame->Show();
        // Waits up to 5 s for the window to be mapped, ignoring a timeout, then pumps 200 ms more
        // so layout and the first paint settle before any pixel is read.
        PumpEventsUntil([&] { return frame->IsShownOnScreen(); }, 5000);
        PumpEvents(200);
    }
    ~MainWindowLook() override
    {
        // A top-level frame's Destroy is deferred in wxWidgets; pumping lets it really go before
        // the next case builds another frame.
        frame->Destroy();
        PumpEvents(50);
    }

    // Supplies the temporary folder and the profile the queue test uses.
    mvx::test::QueueFixture fx;
    CMainFrame* frame = nullptr;
};

} // namespace

TEST_P(MainWindowLook, OutputStripShowsItsControlsWhole)
{
    COutputPanel* strip = frame->GetOutputPanel();
    const wxSize size = strip->GetClientSize();
    // Checks the path box and both buttons against the strip's client area.
    for (wxWindow* control : {static_cast<wxWindow*>(strip->GetPathBox()), static_cast<wxWindow*>(strip->GetBrowseButton()),
                              static_cast<wxWindow*>(strip->GetOpenButton())}) {
        const wxRect r = control->GetRect();
        SCOPED_TRACE(control->GetLabel());
        EXPECT_GE(r.y, 0);
        // GetBottom is y + height - 1, so a control 30 px tall at y 0 fits a strip of height 30.
        EXPECT_LE(r.GetBottom(), size.GetHeight() - 1) << "cut off at the strip's bottom";
        EXPECT_GE(r.height, control->GetBestSize().GetHeight());
        // The path box only needs a positive width; each button needs at least its best width, so
        // its label is not clipped.
        EXPECT_GE(r.width, control == strip->GetPathBox() ? 1 : control->GetBestSize().GetWidth());
        EXPECT_LE(r.GetRight(), size.GetWidth() - 1);
    }
    // The strip and the queue above it do not overlap.
    EXPECT_LE(frame->GetQueuePanel()->GetRect().GetBottom(), strip->GetRect().y);

    // The caption shares the baseline of the path: without descenders in
    // either text, their lowest rows of ink are the same.
    strip->GetPathBox()->ChangeValue(wxT("MOVIES"));
    // Lets the new text repaint before the grab.
    PumpEvents(100);
    const wxImage img = Grab(strip);
    const wxRect box = strip->GetPathBox()->GetRect();
    // Takes the rectangle's top-left pixel as background and keeps the last row with any pixel at
    // 3:1 or more against it; rows rise, so that is the lowest ink, or -1 when none is found.
    auto lowestInk = [&](int x0, int x1, int y0, int y1) {
        const wxColour back = Pixel(img, x0, y0);
        int lowest = -1;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (mvx::ContrastRatio(Pixel(img, x, y), back) >= 3)
                    lowest = y;
        return lowest;
    };
    // The caption is searched from x 4 up to 2 px left of the box, and the path 6 to 90 px into
    // the box, with 4 px off the top and 3 off the bottom to skip its border.
    const int caption = lowestInk(4, box.x - 2, box.y, box.GetBottom());
    const int path = lowestInk(box.x + 6, box.x + 90, box.y + 4, box.GetBottom() - 3);
    ASSERT_GE(caption, 0) << "no caption ink";
    ASSERT_GE(path, 0) << "no path ink";
    // Allows one row of difference: rows 20 and 21 pass, 20 and 22 fail.
    EXPECT_LE(std::abs(caption - path), 1) << "caption ends on row " << caption << ", path on " << path;
    // Gives, for example, output-strip-slate-<desktop>.png.
    mvx::test::SaveScreenshot(img, std::string("output-strip-") + GetParam() + "-" + mvx::test::DesktopName() + ".png");
}

TEST_P(MainWindowLook, RowsHeaderAndSelectionReadFocusedOrNot)
{
    CMediaListWnd* queue = frame->GetQueuePanel();
    CMediaListCtrl* list = queue->GetList();
    auto profile = fx.Profile();
    queue->SetProfile(profile.get());
    // The files hold no real media; the rows are still added, and the test waits until the queue
    // has read them all.
    for (const char* name : {"Holiday by the sea", "Type and Profile", "Party", "Wedding, long version"}) {
        const wxString path = fx.Dir() + wxT("/") + name + wxT(".avi");
        mvx::test::WriteFile(std::string(path.utf8_str()), "not media");
        queue->AddFile(list->GetRootItem(), path);
    }
    ASSERT_TRUE(mvx::test::WaitUntilRead(queue));
    long cookie = 0;
    // The cookie carries the walk from the first child to the next, so "second" is the second row:
    // it becomes the selected row and "first" stays plain.
    const wxTreeItemId first = list->GetFirstChild(list->GetRootItem(), cookie);
    const wxTreeItemId second = list->GetNextChild(list->GetRootItem(), cookie);
    list->SelectItem(second);
    // Waits up to 2 s for the row window to finish its pending repaint.
    PumpEventsUntil([&] { return !list->GetMainWindow()->IsDirty(); }, 2000);

    for (bool focused : {true, false}) {
        SCOPED_TRACE(focused ? "focused" : "unfocused");
        wxWindow* rows = list->GetMainWindow();
        // A synthetic set- or kill-focus event goes straight to the row window's handler; real
        // keyboard focus is not moved.
        wxFocusEvent focus(focused ? wxEVT_SET_FOCUS : wxEVT_KILL_FOCUS, rows->GetId());
        focus.SetEventObject(rows);
        rows->GetEventHandler()->ProcessEvent(focus);
        rows->Refresh();
        PumpEvents(150);

        const wxImage img = Grab(list);
        // The row window's offset in the list is added to each bounding rect's y, which the code
        // treats as relative to the row window.
        const wxPoint at = rows->GetPosition();
        const int header = list->GetHeaderWindow()->GetSize().GetHeight();
        // The band spans the first column, clipped to the visible width and inset 2 px on each
        // side: a 300 px column in a 250 px client gives a band 246 px wide.
        const int width = std::min(list->GetColumnWidth(0), list->GetClientSize().GetWidth());
        wxRect r;
        for (const wxTreeItemId& row : {first, second}) {
            list->GetBoundingRect(row, r);
            const wxRect band(at.x + 2, at.y + r.y, width - 4, r.height);
            EXPECT_GE(TextContrast(img, band), mvx::kReadableContrast)
                << (row == second ? "selected row" : "plain row");
        }
        // The header is taken to sit at the grab's top, inset 2 px all round.
        EXPECT_GE(TextContrast(img, wxRect(2, 2, width - 4, header - 4)), mvx::kReadableContrast) << "header";

        // The whole frame is saved, for example as main-default-unfocused-<desktop>.png.
        mvx::test::SaveScreenshot(Grab(frame), std::string("main-") + GetParam() + (focused ? "-focused-" : "-unfocused-") +
                                                   mvx::test::DesktopName() + ".png");
    }
}

// Instantiates each test for the "default" and "slate" skin folders.
INSTANTIATE_TEST_SUITE_P(BothSkins, MainWindowLook, ::testing::Values("default", "slate"));
