// The about box on the real window under Xvfb: its lines, its size and
// place, and its company link opening the company's address.
#include "frame/CAbout.h"

#include "frame/tests/DialogAnswers.h"
#include "frame/tests/MenuFixture.h"
#include "frame/tests/ProfilePanelFixture.h"
#include "ui/CStaticLink.h"

#include <wx/display.h>
#include <wx/stattext.h>
#include <wx/testing.h>

using namespace mvx::test;

TEST(About, ShowsProductVersionRightsAndLink)
{
    MenuFixture m;
    RecordingOpener opener(m.fx.Dir().ToStdString());
    m.Open();
    wxTEST_DIALOG(m.Choose(wxID_ABOUT), Answer<CAbout>([&](CAbout& about) {
                      // The version and the rights line come from the bundle's Info.plist.
                      EXPECT_EQ(about.GetProductLine()->GetLabel(), wxT("Movadrix 1.0.0"));
                      EXPECT_EQ(about.GetRightsLine()->GetLabel(), wxT("Copyright (C) 2026 The Movadrix developers"));
                      EXPECT_EQ(about.GetCompanyLink()->GetLabel(), wxT("Movadrix Project"));
                      EXPECT_TRUE(about.GetPicture().IsOk());

                      EXPECT_EQ(about.GetClientSize(), wxSize(440, 285));
                      const wxRect screen = wxDisplay(0u).GetGeometry();
                      EXPECT_EQ(about.GetPosition().y, (screen.GetHeight() - 245) / 2);
                      // The lines start 150 pixels down and 20 in, one under the other.
                      EXPECT_EQ(about.GetProductLine()->GetPosition(), wxPoint(20, 150));
                      EXPECT_LT(about.GetProductLine()->GetRect().GetBottom(), about.GetRightsLine()->GetPosition().y);
                      EXPECT_LT(about.GetRightsLine()->GetRect().GetBottom(), about.GetCompanyLink()->GetPosition().y);
                      EXPECT_LE(about.GetCompanyLink()->GetRect().GetBottom(), 285 - 20);

                      about.Show();
                      PumpEventsUntil([&] { return about.IsShownOnScreen(); }, 5000);
                      PumpEvents(300);
                      SaveScreenshot(&about, "about.png");
                      about.Hide();

                      wxMouseEvent click(wxEVT_LEFT_DOWN);
                      click.SetEventObject(about.GetCompanyLink());
                      about.GetCompanyLink()->GetEventHandler()->ProcessEvent(click);
                      return wxID_CANCEL;
                  }));
    const auto opened = opener.Opened(1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://movadrix.example.org/");
}

// An empty version leaves the line ending in its blank.
TEST(About, ProductLineIsNameBlankVersion)
{
    MenuFixture m;
    _AppInfo info = g_pref.GetAppInfo();
    info.product_version.clear();
    g_pref.SetAppInfo(info);
    EXPECT_EQ(CAbout::ProductLine(), wxT("Movadrix "));
}
