// The column model and the header: out-of-range columns, resizing a column
// by its border, fitting it by a double click, and the list events.
#include "ui/tests/TreeListFixture.h"

#include <wx/listbase.h>

namespace mvx::test {
namespace {

constexpr long kQueueStyle = 0x2825;

// The fixture builds a two-column list, 100 and 80 pixels wide, so the border between the columns
// is at x = 100 and the header is 180 wide. It also records every header list event.
class TreeListHeader : public TreeListFixture {
protected:
    void SetUp() override
    {
        Make(kQueueStyle);
        ctrl->AddColumn(wxT("name"), 100);
        ctrl->AddColumn(wxT("value"), 80);
        header = ctrl->GetHeaderWindow();
        // Each header event must carry the control's id and have the control as its object. Its
        // type and column are then stored, so tests can check both the order and the column.
        auto record = [this](wxListEvent& ev) {
            EXPECT_EQ(ev.GetId(), 4711);
            EXPECT_EQ(ev.GetEventObject(), ctrl);
            events.push_back({ev.GetEventType(), ev.GetColumn()});
        };
        frame->Bind(wxEVT_LIST_COL_CLICK, record);
        frame->Bind(wxEVT_LIST_COL_RIGHT_CLICK, record);
        frame->Bind(wxEVT_LIST_COL_BEGIN_DRAG, record);
        frame->Bind(wxEVT_LIST_COL_END_DRAG, record);
    }

    // Sends one synthetic mouse event to the header window. m_leftHeld is set only for this event,
    // so a motion counts as a drag with the left button down, and it is cleared afterwards so
    // later events do not inherit it.
    void HeaderMouse(wxEventType type, int x, int y, bool leftHeld = false)
    {
        m_leftHeld = leftHeld;
        Mouse(type, wxPoint(x, y), false, false, header);
        m_leftHeld = false;
    }

    wxTreeListHeaderWindow* header = nullptr;
    std::vector<std::pair<wxEventType, int>> events;
};

TEST_F(TreeListHeader, ColumnsOutOfRangeReadAsDefaultsAndChangeNothing)
{
    // Column 5 does not exist, so each getter returns its default. The setters and the insert at
    // position 2 that follow must leave the two columns and their 100 + 80 = 180 pixel total
    // untouched.
    EXPECT_EQ(ctrl->GetColumnWidth(5), -1);
    EXPECT_EQ(ctrl->GetColumnImage(5), -1);
    EXPECT_TRUE(ctrl->IsColumnShown(5));
    EXPECT_FALSE(ctrl->IsColumnEditable(5));
    EXPECT_EQ(ctrl->GetColumnText(5), wxT(""));
    ctrl->SetColumnImage(5, 3);
    ctrl->SetColumnWidth(-1, 3);
    ctrl->InsertColumn(2, wxT("end"));  // inserting at the end is AddColumn's job
    EXPECT_EQ(ctrl->GetColumnCount(), 2);
    EXPECT_EQ(header->GetWidth(), 180);

    ctrl->SetColumnShown(0, false);  // the tree column stays shown
    EXPECT_TRUE(ctrl->IsColumnShown(0));
    ctrl->SetColumnShown(1, false);
    EXPECT_FALSE(ctrl->IsColumnShown(1));
    ctrl->SetColumnEditable(1, true);
    EXPECT_TRUE(ctrl->IsColumnEditable(1));
    ctrl->SetColumnAlignment(1, wxTreeListColumnInfo::ALIGN_RIGHT);
    EXPECT_EQ(ctrl->GetColumnAlignment(1), 0x200);

    // Removing the 100-pixel column leaves the 80-pixel column as the whole header width.
    ctrl->RemoveColumn(0);
    EXPECT_EQ(header->GetWidth(), 80);
    ctrl->RemoveAllColumns();
    EXPECT_EQ(ctrl->GetColumnCount(), 0);
    EXPECT_EQ(header->GetWidth(), 0);
}

TEST_F(TreeListHeader, DraggingABorderResizesTheColumn)
{
    HeaderMouse(wxEVT_LEFT_DOWN, 102, 5);  // 2 pixels right of the border
    EXPECT_TRUE(header->IsResizing());
    // The motion only moves the resize line; the column width changes when the button is released.
    HeaderMouse(wxEVT_MOTION, 140, 5, true);
    EXPECT_EQ(header->GetResizeLineX(), 140);
    HeaderMouse(wxEVT_LEFT_UP, 140, 5);
    EXPECT_FALSE(header->IsResizing());
    // Column 0 starts at x = 0, so the release at 140 makes its width 140 and the header 140 + 80
    // = 220 wide.
    EXPECT_EQ(ctrl->GetColumnWidth(0), 140);
    EXPECT_EQ(header->GetWidth(), 220);
    // BEGIN_DRAG and END_DRAG must both be there; this size check also guards front() and back().
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.front().first, wxEVT_LIST_COL_BEGIN_DRAG);
    EXPECT_EQ(events.front().second, 0);
    EXPECT_EQ(events.back().first, wxEVT_LIST_COL_END_DRAG);

    // Past the left edge the column keeps 7 pixels.
    HeaderMouse(wxEVT_LEFT_DOWN, 140, 5);
    // Dragging to x = 0 asks for width 0; the column is held at its minimum instead.
    HeaderMouse(wxEVT_MOTION, 0, 5, true);
    HeaderMouse(wxEVT_LEFT_UP, 0, 5);
    EXPECT_EQ(ctrl->GetColumnWidth(0), 7);
}

TEST_F(TreeListHeader, BorderGrabIsNarrowAndNearTheTop)
{
    // The border at x = 100 can be grabbed from x = 98 to 102 and up to y = 21. At x = 103 or y =
    // 22 the press is an ordinary click on whichever column is under the pointer.
    struct Case { int x, y; bool grabs; } cases[] = {
        {102, 21, true}, {98, 21, true}, {103, 5, false}, {102, 22, false},
    };
    for (const Case& c : cases) {
        events.clear();
        HeaderMouse(wxEVT_LEFT_DOWN, c.x, c.y);
        EXPECT_EQ(header->IsResizing(), c.grabs) << c.x << "," << c.y;
        if (c.grabs) {
            HeaderMouse(wxEVT_LEFT_UP, c.x, c.y);
        } else {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].first, wxEVT_LIST_COL_CLICK);
            // A miss right of the border falls in column 1, one left of it in column 0.
            EXPECT_EQ(events[0].second, c.x > 100 ? 1 : 0);
        }
        // The width is restored after each case, so every probe measures against the border at x =
        // 100.
        ctrl->SetColumnWidth(0, 100);
    }
    events.clear();
    // x = 150 lies inside column 1, which spans 100 to 180.
    HeaderMouse(wxEVT_RIGHT_UP, 150, 5);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, wxEVT_LIST_COL_RIGHT_CLICK);
    EXPECT_EQ(events[0].second, 1);
}

TEST_F(TreeListHeader, LostCaptureEndsTheResizeWithoutChange)
{
    HeaderMouse(wxEVT_LEFT_DOWN, 100, 5);
    HeaderMouse(wxEVT_MOTION, 150, 5, true);
    wxMouseCaptureLostEvent lost(header->GetId());
    lost.SetEventObject(header);
    header->GetEventHandler()->ProcessEvent(lost);
    EXPECT_FALSE(header->IsResizing());
    // The width stays 100: the position dragged to before the capture was lost is dropped, not
    // applied.
    EXPECT_EQ(ctrl->GetColumnWidth(0), 100);
}

TEST_F(TreeListHeader, DoubleClickOnABorderFitsTheColumn)
{
    auto rows = Rows(2);
    ctrl->SetItemText(rows[1], wxT("a considerably longer name"));
    ctrl->SetItemText(rows[0], 1, wxT("v"));
    Settle();
    // Settle runs first so the longer text is laid out. The best width must be larger than the
    // bare text width.
    const int best = ctrl->GetMainWindow()->GetBestColumnWidth(0);
    int textWidth, h;
    ctrl->GetMainWindow()->GetTextExtent(wxT("a considerably longer name"), &textWidth, &h);
    EXPECT_GT(best, textWidth);
    // A double click on the border at x = 100 applies that best width to column 0.
    HeaderMouse(wxEVT_LEFT_DCLICK, 100, 5);
    EXPECT_EQ(ctrl->GetColumnWidth(0), best);

    // Never wider than the row area.
    ctrl->SetItemText(rows[1], wxString('x', 400));
    // 400 characters need more room than the window has, so the best width is capped at the row
    // area's client width.
    EXPECT_EQ(ctrl->GetMainWindow()->GetBestColumnWidth(0),
              ctrl->GetMainWindow()->GetClientSize().x);
}

TEST_F(TreeListHeader, TitlesFollowAHorizontalScroll)
{
    // A 400-pixel first column makes the rows scroll sideways.
    ctrl->SetColumnWidth(0, 400);  // wider than the control
    Rows(1);
    wxTreeListMainWindow* rows = ctrl->GetMainWindow();
    int ux, uy;
    rows->GetScrollPixelsPerUnit(&ux, &uy);
    ASSERT_GT(ux, 0);
    // A scroll unit is ux pixels, so 390 / ux units shift the view by about 390 pixels.
    rows->Scroll(390 / ux, 0);
    PumpEvents(20);
    int vx, vy;
    rows->GetViewStart(&vx, &vy);
    ASSERT_GT(vx, 0);
    // What is under the pointer near the left edge is now the second column.
    const int shift = vx * ux;
    HeaderMouse(wxEVT_LEFT_DOWN, 400 - shift + 20, 5);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().first, wxEVT_LIST_COL_CLICK);
    EXPECT_EQ(events.back().second, 1);
}

TEST_F(TreeListHeader, HeaderPaintsNativeButtonsWithTitles)
{
    auto rows = Rows(1);
    const wxImage img = ctrl->Snapshot().ConvertToImage();
    // Some pixel of the title area differs from the header's background: the title text.
    int differing = 0;
    const wxColour bg = header->GetBackgroundColour();
    // The box from x 4 to 59 and y 2 to 15 covers the first title. A pixel counts only if its
    // colour is more than 40 away from the background, and more than 10 such pixels must be found.
    for (int x = 4; x < 60; ++x)
        for (int y = 2; y < 16; ++y)
            if (!SameColour(wxColour(img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y)), bg, 40))
                ++differing;
    EXPECT_GT(differing, 10);
}

} // namespace
} // namespace mvx::test
