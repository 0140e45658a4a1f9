/*
 * Tests AButton against a temporary skin folder of solid pictures whose red channel tells which
 * picture was drawn. Each test builds buttons on a panel inside a shown frame, feeds synthetic
 * mouse events straight to the button's event handler, and checks state, mouse capture, drawn
 * pixels and the ids that the parent's wxEVT_BUTTON handler records. Clicks arrive queued, so
 * Clicks() pumps events before it returns them. SetUp points g_skinMgr at the folder and TearDown
 * clears it again.
 */
#include "ui/AButton.h"
#include "ui/CSkinMgr.h"
#include "ui/Contrast.h"
#include "ui/tests/SkinFixture.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <vector>

using namespace mvx::test;

namespace {

// Solid pictures whose red channel tells the state: up 10, hover 20, down 30,
// disabled 40; the tab pictures 50 (plain) and 60 (selected).
void SolidPicture(const std::string& path, int red, int w, int h)
{
    wxImage image(w, h);
    // Green and blue stay at 100, so LabelFollowsItsAlignment can treat any pixel that differs
    // there as label.
    image.SetRGB(wxRect(0, 0, w, h), red, 100, 100);
    SavePicture(image, path);
}

class AButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string skin = m_dir.Path();
        SolidPicture(skin + "/go_normal.bmp", 10, 40, 30);
        SolidPicture(skin + "/go_hover.bmp", 20, 40, 30);
        SolidPicture(skin + "/go_down.bmp", 30, 40, 30);
        SolidPicture(skin + "/go_disable.bmp", 40, 40, 30);
        SolidPicture(skin + "/tab.bmp", 50, 40, 30);
        SolidPicture(skin + "/tab_sel.bmp", 60, 40, 30);
        // The skin path is set only after the pictures exist.
        g_skinMgr.SetSkinPath(wxString::FromUTF8(skin));

        m_frame = new wxFrame(nullptr, wxID_ANY, wxT("buttons"), wxPoint(0, 0), wxSize(300, 200));
        m_parent = new wxPanel(m_frame);
        m_parent->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { m_clicks.push_back(e.GetId()); });
        m_frame->Show();
        // Lets the frame show before any button is created.
        PumpEvents(30);
    }
    void TearDown() override
    {
        m_frame->Destroy();
        PumpEvents(20);
        // Clears the skin path so the next test does not inherit this folder.
        g_skinMgr.SetSkinPath(wxString());
    }

    AButton* MakeButton(bool toggle = false)
    {
        // 40x30 matches the pictures; 1234 is the id the click tests expect.
        auto* button = new AButton(m_parent, 1234, wxPoint(10, 10), wxSize(40, 30), toggle);
        button->LoadButtonSkin(wxT("go"));
        return button;
    }
    static void Send(AButton* button, wxEventType type, int x, int y, bool shift = false)
    {
        // Positions are in button coordinates, since the event goes to the handler directly rather
        // than through the system.
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, y));
        event.SetShiftDown(shift);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    static int DrawnRed(AButton* button, int x = 5, int y = 5)
    {
        // Renders off-screen and reads one pixel; the default (5, 5) lies inside the picture.
        const wxImage out = Render(button->GetSize(), [&](wxDC& dc) { button->DrawButton(dc); });
        return out.GetRed(x, y);
    }
    std::vector<int> Clicks()
    {
        // Pumping delivers the queued click events before the list is read.
        PumpEvents(30);
        return m_clicks;
    }

    TempDir m_dir;
    wxFrame* m_frame = nullptr;
    wxPanel* m_parent = nullptr;
    std::vector<int> m_clicks;
};

} // namespace

TEST_F(AButtonTest, EachStateShowsItsPicture)
{
    AButton* b = MakeButton();
    EXPECT_EQ(b->GetState(), AButton::StateUp);
    EXPECT_EQ(DrawnRed(b), 10);
    Send(b, wxEVT_ENTER_WINDOW, 5, 5);
    EXPECT_EQ(b->GetState(), AButton::StateHover);
    EXPECT_EQ(DrawnRed(b), 20);
    Send(b, wxEVT_LEFT_DOWN, 5, 5);
    EXPECT_EQ(b->GetState(), AButton::StateDown);
    EXPECT_EQ(DrawnRed(b), 30);
    EXPECT_TRUE(b->HasCapture());
    Send(b, wxEVT_LEFT_UP, 5, 5);
    EXPECT_EQ(b->GetState(), AButton::StateUp);
    EXPECT_FALSE(b->HasCapture());
    EXPECT_TRUE(b->Enable(false));
    EXPECT_EQ(b->GetState(), AButton::StateDisabled);
    EXPECT_EQ(DrawnRed(b), 40);
    EXPECT_TRUE(b->IsEnabled()) << "the window itself stays enabled";
    EXPECT_TRUE(b->Enable(true));
    EXPECT_EQ(b->GetState(), AButton::StateUp);
    // A repeated Enable(true) still returns true.
    EXPECT_TRUE(b->Enable(true));
    // Leaving while up keeps the up state.
    Send(b, wxEVT_LEAVE_WINDOW, 60, 5);
    EXPECT_EQ(b->GetState(), AButton::StateUp);
}

TEST_F(AButtonTest, ClickReachesTheParentWithTheButtonsId)
{
    AButton* b = MakeButton();
    Send(b, wxEVT_LEFT_DOWN, 5, 5);
    EXPECT_TRUE(m_clicks.empty()) << "the click is queued, not sent";
    // Shift held on release is reported by WasShiftDown.
    Send(b, wxEVT_LEFT_UP, 5, 5, true);
    EXPECT_TRUE(m_clicks.empty());
    EXPECT_EQ(Clicks(), std::vector<int>{1234});
    EXPECT_TRUE(b->WasShiftDown());

    // A release inside counts even without a press on the button first
    // (the second press of a double click arrives as a double-click event).
    Send(b, wxEVT_LEFT_DCLICK, 5, 5);
    Send(b, wxEVT_LEFT_UP, 5, 5);
    EXPECT_EQ(Clicks(), (std::vector<int>{1234, 1234}));
    // The later release without Shift resets the flag.
    EXPECT_FALSE(b->WasShiftDown());
}

TEST_F(AButtonTest, DragOutsideBeforeReleaseGivesNoClick)
{
    AButton* b = MakeButton();
    Send(b, wxEVT_LEFT_DOWN, 5, 5);
    Send(b, wxEVT_MOTION, 45, 5);  // past the construction width of 40
    EXPECT_EQ(b->GetState(), AButton::StateUp);
    // Moving back inside returns to the down state, because the capture was kept.
    Send(b, wxEVT_MOTION, 20, 5);
    EXPECT_EQ(b->GetState(), AButton::StateDown);
    // y = 31 lies below the 30-pixel height, so the release is outside.
    Send(b, wxEVT_LEFT_UP, 20, 31);
    EXPECT_EQ(b->GetState(), AButton::StateUp);
    EXPECT_TRUE(Clicks().empty());
}

TEST_F(AButtonTest, DisablingWhilePressedReleasesTheCaptureAndIgnoresTheRelease)
{
    AButton* b = MakeButton();
    Send(b, wxEVT_LEFT_DOWN, 5, 5);
    ASSERT_TRUE(b->HasCapture());
    // Disabling must free the capture taken by the press.
    b->Enable(false);
    EXPECT_FALSE(b->HasCapture());
    Send(b, wxEVT_LEFT_UP, 5, 5);
    EXPECT_TRUE(Clicks().empty());
    EXPECT_EQ(b->GetState(), AButton::StateDisabled);
}

TEST_F(AButtonTest, SecondButtonWhileHeldCapturesOnce)
{
    AButton* b = MakeButton();
    Send(b, wxEVT_LEFT_DOWN, 5, 5);
    Send(b, wxEVT_RIGHT_DOWN, 5, 5);
    Send(b, wxEVT_RIGHT_UP, 5, 5);
    EXPECT_FALSE(b->HasCapture()) << "one release must free the mouse";
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    Send(b, wxEVT_LEFT_UP, 5, 5);
    // Both releases, the right one and then the left one, give a click.
    EXPECT_EQ(Clicks().size(), 2u);
}

TEST_F(AButtonTest, ToggleModeLatches)
{
    AButton* b = MakeButton(true);
    Send(b, wxEVT_LEFT_DOWN, 5, 5);
    Send(b, wxEVT_LEFT_UP, 5, 5);
    EXPECT_TRUE(b->IsLatched());
    // The latch survives leaving the window and a disable-enable cycle.
    Send(b, wxEVT_LEAVE_WINDOW, 60, 5);
    EXPECT_EQ(b->GetState(), AButton::StateDown);
    b->Enable(false);
    b->Enable(true);
    EXPECT_EQ(b->GetState(), AButton::StateDown);
    Send(b, wxEVT_LEFT_DOWN, 5, 5);
    Send(b, wxEVT_LEFT_UP, 5, 5);
    EXPECT_FALSE(b->IsLatched());
    // After unlatching the mouse is still over the button, so its state is hover rather than up.
    EXPECT_EQ(b->GetState(), AButton::StateHover);
    EXPECT_EQ(Clicks().size(), 2u);

    // PushDown and PopUp set the state directly, without mouse events.
    b->PushDown();
    EXPECT_EQ(b->GetState(), AButton::StateDown);
    b->PopUp();
    EXPECT_EQ(b->GetState(), AButton::StateUp);
}

TEST_F(AButtonTest, ShiftShowsTheAlternateSetButNotWhileDown)
{
    AButton* b = MakeButton();
    wxImage alt(40, 30);
    alt.SetRGB(wxRect(0, 0, 40, 30), 90, 100, 100);
    // The alternate set is red 90 in every state.
    b->SetAlternateImages(&alt, &alt, &alt, &alt);
    Send(b, wxEVT_MOTION, 5, 5, true);
    EXPECT_TRUE(b->IsAlternate());
    EXPECT_EQ(DrawnRed(b), 90);
    Send(b, wxEVT_LEFT_DOWN, 5, 5, true);
    Send(b, wxEVT_MOTION, 6, 5, false);  // Shift let go while down: set kept
    EXPECT_TRUE(b->IsAlternate());
    Send(b, wxEVT_LEFT_UP, 6, 5, false);
    // After the release, motion without Shift leaves the alternate set.
    Send(b, wxEVT_MOTION, 7, 5, false);
    EXPECT_FALSE(b->IsAlternate());
    EXPECT_EQ(DrawnRed(b), 10);
}

TEST_F(AButtonTest, PicturesSizeTheWindowButNotTheHitArea)
{
    auto* b = new AButton(m_parent, 7, wxPoint(0, 0), wxSize(20, 20));
    b->LoadButtonSkin(wxT("go"), false, wxSize(10, 4));
    // 50x34 is the 40x30 picture plus the extra (10, 4).
    EXPECT_EQ(b->GetSize(), wxSize(50, 34));
    // Drawn at half the extra width, construction size only.
    const wxImage out = Render(b->GetSize(), [&](wxDC& dc) { b->DrawButton(dc); });
    // Red 10 spans x 5 to 24: the 20-pixel construction width, starting at half of the extra 10; y
    // = 20 is already past the construction height.
    EXPECT_NE(out.GetRed(4, 5), 10);
    EXPECT_EQ(out.GetRed(5, 5), 10);
    EXPECT_EQ(out.GetRed(24, 19), 10);
    EXPECT_NE(out.GetRed(25, 5), 10);
    EXPECT_NE(out.GetRed(10, 20), 10);
    // A release beyond the construction size is outside.
    Send(b, wxEVT_LEFT_UP, 30, 5);
    EXPECT_TRUE(Clicks().empty());

    // A missing up picture counts as -1 x -1.
    auto* missing = new AButton(m_parent, 8, wxPoint(0, 0), wxSize(20, 20));
    missing->LoadButtonSkin(wxT("absent"));
    EXPECT_EQ(missing->GetSize(), wxSize(20, 20));
    missing->LoadButtonSkin(wxT("absent"), false, wxSize(6, 0));
    // Width 5 is -1 plus the extra 6; with zero extra the height stays at 20.
    EXPECT_EQ(missing->GetSize(), wxSize(5, 20));
    EXPECT_NE(DrawnRed(missing, 2, 2), 10);
}

TEST_F(AButtonTest, TabFormAndLatchedLook)
{
    AButton* b = MakeButton();
    // The tab pictures are red 50 (plain) and 60 (selected); pressing shows the selected one.
    b->Load2Button(wxT("tab"), false);
    EXPECT_EQ(DrawnRed(b), 50);
    Send(b, wxEVT_LEFT_DOWN, 5, 5);
    EXPECT_EQ(DrawnRed(b), 60);
    Send(b, wxEVT_LEFT_UP, 5, 5);
    b->Load2Button(wxT("tab"), true);
    EXPECT_EQ(DrawnRed(b), 60);
    // Loading with the down flag shows the down picture, red 30.
    b->LoadButtonSkin(wxT("go"), true);
    EXPECT_EQ(DrawnRed(b), 30);
}

TEST_F(AButtonTest, LabelFollowsItsAlignment)
{
    AButton* b = MakeButton();
    b->SetForegroundColour(*wxBLACK);
    // Returns the top row, the bottom row and the leftmost column of label pixels, each -1 when
    // none is found.
    auto darkRows = [&](int alignment) {
        b->SetLabel(wxT("Go"), alignment);
        const wxImage out = Render(b->GetSize(), [&](wxDC& dc) { b->DrawButton(dc); });
        int top = -1, bottom = -1, left = -1;
        for (int y = 0; y < out.GetHeight(); ++y)
            for (int x = 0; x < out.GetWidth(); ++x)
                if (out.GetGreen(x, y) != 100 || out.GetBlue(x, y) != 100) {
                    if (top < 0) top = y;
                    bottom = y;
                    if (left < 0 || x < left) left = x;
                }
        return std::vector<int>{top, bottom, left};
    };
    const std::vector<int> topLeft = darkRows(0);
    const std::vector<int> centred = darkRows(wxALIGN_CENTRE_HORIZONTAL | wxALIGN_CENTRE_VERTICAL);
    const std::vector<int> bottom = darkRows(wxALIGN_CENTRE_HORIZONTAL | wxALIGN_BOTTOM);
    ASSERT_GE(topLeft[0], 0) << "the label is drawn";
    EXPECT_LT(topLeft[2], centred[2]);
    EXPECT_LT(topLeft[0], centred[0]);
    EXPECT_LT(centred[1], bottom[1]);
    // A bottom-aligned label ends at least 4 pixels above the 30-pixel bottom.
    EXPECT_LE(bottom[1], 30 - 4);
}

TEST_F(AButtonTest, LabelTakesTheSkinsColourWhereItReadsOnThePicture)
{
    // The skin names its text colour; the theme's foreground plays no part.
    WriteFile(m_dir / "skin_imac.ini", "[Main]\nName=t\nTextColour=#203040\n");
    auto grey = [](const std::string& path, int level) {
        wxImage image(40, 30);
        image.SetRGB(wxRect(0, 0, 40, 30), level, level, level);
        SavePicture(image, path);
    };
    grey(m_dir / "light_normal.bmp", 240);
    grey(m_dir / "dark_normal.bmp", 20);
    AButton* b = MakeButton();
    b->SetForegroundColour(*wxWHITE);
    b->SetLabel(wxT("Go"), wxALIGN_CENTRE_HORIZONTAL | wxALIGN_BOTTOM);
    b->LoadButtonSkin(wxT("light"));
    // On the 240-grey picture #203040 already reads, so it is kept unchanged.
    EXPECT_EQ(b->GetDrawnLabelColour(), wxColour(0x20, 0x30, 0x40));
    // On a dark picture the same colour would not read: it is lightened.
    b->LoadButtonSkin(wxT("dark"));
    const wxColour drawn = b->GetDrawnLabelColour();
    // On the 20-grey picture only the contrast is required, not a particular colour.
    EXPECT_GE(mvx::ContrastRatio(drawn, wxColour(20, 20, 20)), mvx::kReadableContrast);
}

TEST_F(AButtonTest, ALongerLabelWidensTheButtonAndItsPicture)
{
    AButton* b = MakeButton();
    b->SetLabelPadding(4);
    b->SetLabel(wxT("Go"), wxALIGN_CENTRE_HORIZONTAL | wxALIGN_BOTTOM);
    EXPECT_EQ(b->GetSize().GetWidth(), 40) << "a short label keeps the picture's width";

    b->SetLabel(wxT("Hinzufügen und umwandeln"), wxALIGN_CENTRE_HORIZONTAL | wxALIGN_BOTTOM);
    const int width = b->GetSize().GetWidth();
    const wxRect label = b->GetLabelRect();
    EXPECT_GT(width, 40);
    // With padding 4, GetRight is inclusive, so width - 5 leaves 4 pixels at the right as well.
    EXPECT_EQ(label.x, 4);
    EXPECT_EQ(label.GetRight(), width - 5);
    // The picture covers the wider button, and all of it clicks.
    EXPECT_EQ(DrawnRed(b, width - 2, 2), 10);
    EXPECT_EQ(DrawnRed(b, width / 2, 2), 10);
    // A press and release near the new right edge gives a click, so the hit area widened too.
    Send(b, wxEVT_LEFT_DOWN, width - 2, 5);
    Send(b, wxEVT_LEFT_UP, width - 2, 5);
    EXPECT_EQ(Clicks().size(), 1u);
    // Back to the short label, back to the picture's width.
    b->SetLabel(wxT("Go"));
    EXPECT_EQ(b->GetSize().GetWidth(), 40);
}

TEST_F(AButtonTest, UpdateUiHandlersEnableAndDisableIt)
{
    AButton* b = MakeButton();
    bool enable = false;
    // Bound only for id 1234; UpdateWindowUI with recursion reaches the button and sets its state
    // from the handler.
    m_parent->Bind(wxEVT_UPDATE_UI, [&](wxUpdateUIEvent& e) { e.Enable(enable); }, 1234);
    m_parent->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_EQ(b->GetState(), AButton::StateDisabled);
    enable = true;
    m_parent->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_EQ(b->GetState(), AButton::StateUp);
}
