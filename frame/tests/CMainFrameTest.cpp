/*
 * Tests how CMainFrame places itself and lays out its children against the chosen skin.
 * OpenAndClose shows a new frame, lets events settle, notes where the frame landed, destroys it,
 * and returns the WinX/WinY pair read back from the Preferences section of g_pref, with -1 for a
 * missing key. The placement test expects the first start to be centred horizontally, later starts
 * to use the saved position, and repeated starts not to drift. The layout test checks that extra
 * width goes to the queue panel and shifts the profile column right, and that showing the gauge
 * takes its skin band from the queue.
 */
#include "frame/CMainFrame.h"

#include "app/CAppPref.h"
#include "frame/CMediaListWnd.h"
#include "frame/COutputPanel.h"
#include "frame/CPropfileSet.h"
#include "frame/tests/QueueFixture.h"
#include "ui/CStatusBarWnd.h"

#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/gauge.h>

using mvx::test::PumpEvents;

namespace {

wxPoint OpenAndClose(wxPoint* placedAt = nullptr)
{
    auto* frame = new CMainFrame(wxT("Movadrix"));
    frame->Show();
    // Pumping lets the frame settle before its position is read. After Destroy, pumping lets the
    // close finish before the saved keys are read back.
    PumpEvents(100);
    if (placedAt)
        *placedAt = frame->GetPosition();
    frame->Destroy();
    PumpEvents(100);
    return wxPoint(g_pref.GetInt(wxT("WinX"), wxT("Preferences"), -1),
                   g_pref.GetInt(wxT("WinY"), wxT("Preferences"), -1));
}

} // namespace

TEST(CMainFrame, PositionIsCentredFirstAndDoesNotCreep)
{
    mvx::test::QueueFixture fx;
    wxPoint placed;
    const wxPoint saved = OpenAndClose(&placed);
    CSkinInfo skin(CMainFrame::ChosenSkinFolder());
    const wxRect screen = wxDisplay(0u).GetGeometry();
    // For example, a 1920-wide screen and a skin Main Width of 800 give x = (1920 - 800) / 2 =
    // 560.
    EXPECT_EQ(placed.x, (screen.GetWidth() - skin.GetInt(wxT("Width"), 0, wxT("Main"))) / 2);
    // The position saved at close must equal the one the frame was placed at, or every start would
    // move it.
    EXPECT_EQ(saved, placed);

    g_pref.PutInt(wxT("WinX"), 0, wxT("Preferences"));
    g_pref.PutInt(wxT("WinY"), 120, wxT("Preferences"));
    OpenAndClose(&placed);
    EXPECT_EQ(placed, wxPoint(0, 120));

    g_pref.PutInt(wxT("WinX"), 40, wxT("Preferences"));
    g_pref.PutInt(wxT("WinY"), 60, wxT("Preferences"));
    // Three starts in a row must each return 40,60, so nothing is added on each save.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(OpenAndClose(), wxPoint(40, 60)) << "start " << i;
}

TEST(CMainFrame, LayoutKeepsTheRightColumnAndGivesTheGaugeItsBand)
{
    mvx::test::QueueFixture fx;
    auto* frame = new CMainFrame(wxT("Movadrix"));
    frame->Show();
    PumpEvents(100);
    const wxSize min = frame->GetMinSize();
    EXPECT_GE(min.GetWidth(), 1);
    const int queueWidth = frame->GetQueuePanel()->GetSize().GetWidth();
    const int rightX = frame->GetProfilePanel()->GetPosition().x;
    frame->SetSize(frame->GetSize() + wxSize(100, 50));
    PumpEvents(100);
    // All 100 extra pixels of width go to the queue panel, and the right column moves by the same
    // amount.
    EXPECT_EQ(frame->GetQueuePanel()->GetSize().GetWidth(), queueWidth + 100);
    EXPECT_EQ(frame->GetProfilePanel()->GetPosition().x, rightX + 100);

    const int queueHeight = frame->GetQueuePanel()->GetSize().GetHeight();
    const int outputY = frame->GetOutputPanel()->GetPosition().y;
    frame->GetGauge()->Show();
    frame->PlaceChildren();
    CSkinInfo skin(CMainFrame::ChosenSkinFolder());
    const int band = skin.GetInt(wxT("ProgressHeight"), 0, wxT("Main"));
    // The gauge's ProgressHeight band is taken from the queue height, with at least 1 pixel left.
    // For example, a 300-pixel queue and a 20-pixel band leave 280.
    EXPECT_EQ(frame->GetQueuePanel()->GetSize().GetHeight(), std::max(queueHeight - band, 1));
    // The output panel moves up by the same band.
    EXPECT_EQ(frame->GetOutputPanel()->GetPosition().y, outputY - band);
    frame->Destroy();
    PumpEvents(100);
}
