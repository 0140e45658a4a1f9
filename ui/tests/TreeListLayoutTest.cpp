// Lazy layout, positions, geometry queries, and what the rendering shows:
// stripes, highlights and the trimmed mark, checked by pixels.
#include "ui/tests/TreeListFixture.h"

#include "ui/Contrast.h"

#include <wx/settings.h>

namespace mvx::test {
namespace {

constexpr long kQueueStyle = 0x2825;
// The stripe colour is compared with tolerance 0, so the painted pixel must match it exactly.
const wxColour kStripe(237, 243, 254);

class TreeListLayout : public TreeListFixture {};

TEST_F(TreeListLayout, LayoutWaitsForIdleAndStacksRowsFromTheTop)
{
    Make(kQueueStyle);
    ctrl->AddColumn(wxT("name"), 120);
    ctrl->AddRoot(wxT("root"));
    const wxTreeItemId a = ctrl->AppendItem(ctrl->GetRootItem(), wxT("a"));
    const wxTreeItemId b = ctrl->AppendItem(ctrl->GetRootItem(), wxT("b"));
    // Adding items only marks the row window dirty; positions exist once Settle has run the
    // layout.
    EXPECT_TRUE(ctrl->GetMainWindow()->IsDirty());
    Settle();
    const int lh = ctrl->GetMainWindow()->GetLineHeight();
    wxRect ra, rb;
    ctrl->GetBoundingRect(a, ra);
    ctrl->GetBoundingRect(b, rb);
    // Rows stack from y = 0, each one line high, so b starts at lh.
    EXPECT_EQ(ra.y, 0);
    EXPECT_EQ(rb.y, lh);
    EXPECT_EQ(ra.height, lh);

    // Inserting in front moves the others down at the next layout.
    const wxTreeItemId first = ctrl->PrependItem(ctrl->GetRootItem(), wxT("first"));
    Settle();
    ctrl->GetBoundingRect(a, ra);
    wxRect rf;
    ctrl->GetBoundingRect(first, rf);
    EXPECT_EQ(rf.y, 0);
    EXPECT_EQ(ra.y, lh);
}

TEST_F(TreeListLayout, HitTestsMatchWhatIsPaintedRightAfterLayout)
{
    Make(kQueueStyle);
    ctrl->AddColumn(wxT("name"), 120);
    ctrl->AddColumn(wxT("value"), 80);
    auto rows = Rows(3);
    const int lh = ctrl->GetMainWindow()->GetLineHeight();
    // No paint has to happen between layout and the hit test.
    for (int i = 0; i < 3; ++i) {
        int flags, column;
        // x = 5, one pixel below the top of row i, hits that row in its upper part.
        const wxTreeItemId hit = ctrl->GetMainWindow()->HitTest(wxPoint(5, i * lh + 1), flags, column);
        EXPECT_EQ(hit, rows[i]) << "row " << i;
        EXPECT_TRUE(flags & TLHT_UPPER_PART);
        // x = 150 lies in column 1 (120 to 199), one pixel above the row's bottom, so it hits the
        // lower part.
        ctrl->GetMainWindow()->HitTest(wxPoint(150, i * lh + lh - 1), flags, column);
        EXPECT_TRUE(flags & TLHT_ON_COLUMN);
        EXPECT_TRUE(flags & TLHT_LOWER_PART);
        EXPECT_EQ(column, 1);
    }
    int flags, column;
    // x = 250 is past 200, where the two columns end.
    EXPECT_FALSE(ctrl->GetMainWindow()->HitTest(wxPoint(250, 2), flags, column).IsOk())
        << "right of the last column hits no row";
    EXPECT_EQ(flags, TLHT_NOWHERE);
    ctrl->GetMainWindow()->HitTest(wxPoint(-1, 2), flags, column);
    EXPECT_EQ(flags, TLHT_TO_LEFT);
    // The control's hit test takes control coordinates.
    const int headerOffset = ctrl->GetMainWindow()->GetPosition().y;
    EXPECT_EQ(ctrl->HitTest(wxPoint(5, headerOffset + lh + 1), flags), rows[1]);
}

TEST_F(TreeListLayout, ColumnChangesMoveTheTreeAndCells)
{
    Make(kQueueStyle);
    ctrl->AddColumn(wxT("name"), 120);
    ctrl->AddColumn(wxT("value"), 80);
    auto rows = Rows(2);
    ctrl->SetItemText(rows[0], 1, wxT("v"));
    // Column 1 starts right after the 120-pixel column 0.
    EXPECT_EQ(ctrl->GetItemRect(rows[0], 1).x, 120);
    EXPECT_EQ(ctrl->GetItemRect(rows[0], 1).width, 80);
    // A column that does not exist gives an empty rectangle.
    EXPECT_EQ(ctrl->GetItemRect(rows[0], 5), wxRect(0, 0, 0, 0));

    wxRect before;
    ctrl->GetBoundingRect(rows[0], before);
    // A 40-pixel column is inserted in front and the tree is moved to column 1, so the row shifts
    // right by 40.
    ctrl->InsertColumn(0, wxT("mark"), 40);  // the tree column is still column 0
    ctrl->SetMainColumn(1);
    Settle();
    wxRect after;
    ctrl->GetBoundingRect(rows[0], after);
    EXPECT_EQ(after.x, before.x + 40);
    // Texts stay by position: the old first text is now read for column 0.
    EXPECT_EQ(ctrl->GetItemText(rows[0], 0), wxT("row0"));
    // Column 2 now starts at 40 + 120 = 160.
    EXPECT_EQ(ctrl->GetItemRect(rows[0], 2).x, 160);

    // A hidden column gives no room to the tree.
    ctrl->SetColumnShown(0, false);
    Settle();
    ctrl->GetBoundingRect(rows[0], after);
    EXPECT_EQ(after.x, before.x);
}

TEST_F(TreeListLayout, TallRowsKeepTheirFullHeight)
{
    // Heights above 255 pixels must not wrap.
    Make(kQueueStyle | TR_VARIABLE_HEIGHT, wxSize(300, 600));
    ctrl->AddColumn(wxT("name"), 200);
    auto rows = Rows(2);
    wxFont huge = ctrl->GetMainWindow()->GetFont();
    huge.SetPixelSize(wxSize(0, 280));
    ctrl->SetItemFont(rows[0], huge);
    // MarkDirty after the font change makes the next layout measure the row again.
    ctrl->GetMainWindow()->MarkDirty();
    Settle();
    EXPECT_GT(ctrl->GetItemHeight(rows[0]), 255);
    wxRect r1;
    ctrl->GetBoundingRect(rows[1], r1);
    // Row 1 starts exactly at row 0's height, so positions use the full tall height as well.
    EXPECT_EQ(r1.y, ctrl->GetItemHeight(rows[0]));
}

TEST_F(TreeListLayout, HeaderAndRowAreaPlacement)
{
    // The header is as tall as its font needs (never below 18): the titles'
    // descenders are drawn whole, with background below them, and the row
    // area starts one pixel below the header.
    for (int points : {8, 11, 16, 24}) {
        SCOPED_TRACE(points);
        Make(kQueueStyle | wxBORDER_NONE, wxSize(300, 200));
        ctrl->AddColumn(wxT("Typ gjpqy"), 200);
        wxFont font = ctrl->GetFont();
        font.SetPointSize(points);
        ctrl->SetFont(font);
        ctrl->SetBackgroundColour(*wxWHITE);
        const int header = ctrl->GetHeaderWindow()->GetSize().y;
        int tw = 0, th = 0;
        ctrl->GetHeaderWindow()->GetTextExtent(wxT("Typ gjpqy"), &tw, &th);
        // The header must be at least 18 pixels and at least the title's text height plus 2.
        EXPECT_GE(header, std::max(18, th + 2));
        EXPECT_EQ(ctrl->GetHeaderWindow()->GetRect(), wxRect(0, 0, 300, header));
        // The row area fills the rest of the height: from header + 1 down, 200 - header - 1 tall.
        EXPECT_EQ(ctrl->GetMainWindow()->GetRect(), wxRect(0, header + 1, 300, 200 - header - 1));

        // The lowest row of title ink lies above the header's bottom edge.
        const wxImage img = ctrl->Snapshot().ConvertToImage();
        const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
        int lowestInk = -1;
        // Scans the title's columns, from x = 4 to just past its width, for pixels near the window
        // text colour, keeping the lowest row where one is found.
        for (int y = 0; y < header; ++y)
            for (int x = 4; x < 4 + tw + 4; ++x)
                if (SameColour(wxColour(img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y)), text, 60))
                    lowestInk = y;
        // Ink below mid-height shows the title was found; ink ending above header - 1 leaves
        // background under the descenders.
        EXPECT_GT(lowestInk, header / 2) << "no title ink found";
        EXPECT_LT(lowestInk, header - 1) << "the descenders touch the header's edge";
        frame->Destroy();
        frame = nullptr;
    }

    // With TR_NO_HEADER the header is 0 tall, and the row area still starts at y = 1.
    Make(kQueueStyle | TR_NO_HEADER | wxBORDER_NONE, wxSize(300, 200));
    ctrl->AddColumn(wxT("name"), 120);
    EXPECT_EQ(ctrl->GetHeaderWindow()->GetSize().y, 0);
    EXPECT_EQ(ctrl->GetMainWindow()->GetRect(), wxRect(0, 1, 300, 199));
}

TEST_F(TreeListLayout, EmptyMacListShowsTwentyPixelStripes)
{
    Make(kQueueStyle);
    ctrl->AddColumn(wxT("name"), 120);
    ctrl->EnableMacStyle(true);
    const wxImage img = ctrl->Snapshot().ConvertToImage();
    // The bands 0 to 19, 40 to 59 and from 80 are striped; 20 to 39 and from 60 are not.
    for (int y : {0, 19, 40, 59, 80})
        EXPECT_TRUE(SameColour(RowPixel(img, 50, y), kStripe, 0)) << "y " << y;
    for (int y : {20, 39, 60})
        EXPECT_FALSE(SameColour(RowPixel(img, 50, y), kStripe, 0)) << "y " << y;

    // A hidden root alone paints nothing but the stripes.
    ctrl->AddRoot(wxT("root"));
    Settle();
    const wxImage img2 = ctrl->Snapshot().ConvertToImage();
    // y = 45 falls in the second striped band.
    EXPECT_TRUE(SameColour(RowPixel(img2, 50, 45), kStripe, 0));
}

TEST_F(TreeListLayout, MacStripesSelectionAndRowColours)
{
    Make(kQueueStyle);
    ctrl->AddColumn(wxT("name"), 120);
    ctrl->AddColumn(wxT("value"), 80);
    ctrl->EnableMacStyle(true);
    auto rows = Rows(4, "");
    for (auto& r : rows)
        ctrl->SetItemText(r, wxT(""));  // no text over the sampled pixels
    ctrl->SetItemBackgroundColour(rows[1], *wxRED);  // the stripe shows, not red
    Settle();
    const int lh = ctrl->GetMainWindow()->GetLineHeight();
    const wxColour window = ctrl->GetMainWindow()->GetBackgroundColour();
    wxImage img = ctrl->Snapshot().ConvertToImage();
    // Samples the middle of rows 0, 1 and 2 at x = 150 in column 1: stripe, plain window colour,
    // stripe.
    EXPECT_TRUE(SameColour(RowPixel(img, 150, lh / 2), kStripe, 0));
    EXPECT_TRUE(SameColour(RowPixel(img, 150, lh + lh / 2), window, 0));
    EXPECT_TRUE(SameColour(RowPixel(img, 150, 2 * lh + lh / 2), kStripe, 0));

    // A selected row is highlighted across the columns.
    ctrl->SelectItem(rows[2]);
    Settle();
    img = ctrl->Snapshot().ConvertToImage();
    // The theme's highlights, made readable with their text colours.
    wxColour focused = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    wxColour focusedText = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    MakeReadable(focused, focusedText);
    wxColour unfocused = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    wxColour unfocusedText = ctrl->GetMainWindow()->GetForegroundColour();
    MakeReadable(unfocused, unfocusedText);
    // x = 5, 150 and 195 span both columns, which cover 0 to 199.
    for (int x : {5, 150, 195}) {
        const wxColour c = RowPixel(img, x, 2 * lh + lh / 2);
        EXPECT_TRUE(SameColour(c, focused, 0) || SameColour(c, unfocused, 0))
            << "x " << x << " " << c.GetAsString(wxC2S_HTML_SYNTAX);
    }
    // The unselected row 0 still shows the stripe.
    EXPECT_TRUE(SameColour(RowPixel(img, 150, lh / 2), kStripe, 0));

    // Without the Mac style every row shows its own background.
    ctrl->EnableMacStyle(false);
    img = ctrl->Snapshot().ConvertToImage();
    // With the Mac style off, row 1 shows its own red and row 0 the plain window colour.
    EXPECT_TRUE(SameColour(RowPixel(img, 150, lh + lh / 2), *wxRED, 0));
    EXPECT_TRUE(SameColour(RowPixel(img, 150, lh / 2), window, 0));
}

TEST_F(TreeListLayout, TrimmedMarkAtTheRowsLeftEdge)
{
    Make(kQueueStyle);
    ctrl->AddColumn(wxT("name"), 120);
    ctrl->AddColumn(wxT("value"), 80);
    const wxColour mark(0, 200, 0);
    // The mark's colour occurs nowhere else in the list, so any pixel of it means the mark was
    // drawn.
    ctrl->AssignImageList(SolidList({*wxWHITE, *wxBLACK, *wxWHITE, *wxBLACK, mark}));
    auto rows = Rows(3);
    // Only row 1 gets the flag; rows 0 and 2 are checked to have no mark.
    ctrl->SetImageFlag(rows[1], 0);
    Settle();
    const int lh = ctrl->GetMainWindow()->GetLineHeight();
    wxImage img = ctrl->Snapshot().ConvertToImage();
    EXPECT_TRUE(SameColour(RowPixel(img, 2, lh + lh / 2), mark, 0));
    EXPECT_FALSE(SameColour(RowPixel(img, 2, lh / 2), mark, 0));
    EXPECT_FALSE(SameColour(RowPixel(img, 2, 2 * lh + lh / 2), mark, 0));

    // Still at x = 0 when the tree lives in the second column.
    ctrl->SetMainColumn(1);
    Settle();
    img = ctrl->Snapshot().ConvertToImage();
    EXPECT_TRUE(SameColour(RowPixel(img, 2, lh + lh / 2), mark, 0));

    // -1 clears the flag, and after the refresh the mark is gone.
    ctrl->SetImageFlag(rows[1], -1);
    ctrl->Refresh();
    img = ctrl->Snapshot().ConvertToImage();
    EXPECT_FALSE(SameColour(RowPixel(img, 2, lh + lh / 2), mark, 0));
}

// The queue list keeps room for the trimmed mark: the mark and the name
// never share pixels. A name wider than its column ends in an ellipsis
// before the column's edge instead of being cut there.
TEST_F(TreeListLayout, TrimmedMarkKeepsClearOfTheTextAndLongTextsEndInAnEllipsis)
{
    Make(kQueueStyle);
    ctrl->SetBackgroundColour(*wxWHITE);
    ctrl->SetForegroundColour(*wxBLACK);
    ctrl->AddColumn(wxT("name"), 120);
    ctrl->AddColumn(wxT("value"), 80);
    const wxColour mark(0, 200, 0);
    // The images are 13 by 13 and all except the mark are white like the background, so only the
    // mark and the black text are not white.
    ctrl->AssignImageList(SolidList({*wxWHITE, *wxWHITE, *wxWHITE, *wxWHITE, mark}, 13, 13));
    // Reserves room so the text is placed after the mark.
    ctrl->GetMainWindow()->ReserveMarkRoom(true);
    auto rows = Rows(2, "");
    ctrl->SetItemText(rows[0], wxT("Wide name"));
    ctrl->SetItemText(rows[1], wxT("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"));
    ctrl->SetItemText(rows[1], 1, wxT("v"));
    for (auto& r : rows)
        ctrl->SetImageFlag(r, 0);
    Settle();
    const int lh = ctrl->GetMainWindow()->GetLineHeight();
    const wxImage img = ctrl->Snapshot().ConvertToImage();
    for (int row = 0; row < 2; ++row) {
        int markRight = -1, inkLeft = -1, inkRight = -1;
        // For each row, scans column 0 (x 0 to 119) and records the rightmost mark pixel and the
        // leftmost and rightmost dark pixels, taken as text ink.
        for (int x = 0; x < 120; ++x) {
            for (int y = row * lh; y < (row + 1) * lh; ++y) {
                const wxColour c = RowPixel(img, x, y);
                if (SameColour(c, mark, 0))
                    markRight = x;
                else if (c.Red() < 128 && c.Green() < 128 && c.Blue() < 128) {
                    inkRight = x;
                    if (inkLeft < 0)
                        inkLeft = x;
                }
            }
        }
        SCOPED_TRACE(row);
        ASSERT_GE(markRight, 0) << "the mark shows";
        ASSERT_GE(inkLeft, 0) << "the text shows";
        // There must be at least one pixel between mark and text, and the text must end no later
        // than x = 117.
        EXPECT_GT(inkLeft, markRight + 1) << "the text starts after the mark";
        EXPECT_LT(inkRight, 118) << "the text ends before the column's edge";
    }
    // The long name fills its cell up to the ellipsis.
    int inkRight = -1;
    // Rightmost dark pixel of row 1, leaving out the mark.
    for (int x = 0; x < 120; ++x)
        for (int y = lh; y < 2 * lh; ++y) {
            const wxColour c = RowPixel(img, x, y);
            if (c.Red() < 128 && c.Green() < 128 && c.Blue() < 128 && !SameColour(c, mark, 0))
                inkRight = x;
        }
    // Ink past x = 100 shows the long name was drawn nearly to the column's edge.
    EXPECT_GT(inkRight, 100);
    EXPECT_EQ(ctrl->GetItemText(rows[1]), wxT("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW")) << "only the drawing is cut";
}

TEST_F(TreeListLayout, GridColumnLinesAfterEveryColumnButTheLast)
{
    // No header, hidden root and no lines, with three 60-pixel columns, so the borders are at x =
    // 60 and 120.
    Make(TR_NO_HEADER | TR_HIDE_ROOT | TR_NO_LINES);
    ctrl->SetBackgroundColour(*wxWHITE);
    ctrl->AddColumn(wxT("a"), 60);
    ctrl->AddColumn(wxT("b"), 60);
    ctrl->AddColumn(wxT("c"), 60);
    auto rows = Rows(1, "");
    ctrl->SetItemText(rows[0], wxT(""));
    ctrl->SetColumnShown(2, false);  // later columns hidden still leave the line
    Settle();
    const int lh = ctrl->GetMainWindow()->GetLineHeight();
    const wxImage img = ctrl->Snapshot().ConvertToImage();
    // With a white background and empty text, any non-white pixel at mid-row is a grid line.
    auto isLine = [&](int x) { return !SameColour(RowPixel(img, x, lh / 2), *wxWHITE, 0); };
    // Lines show at x = 58 and 118, just left of each border; mid-column x = 30 and 90 stay blank.
    EXPECT_TRUE(isLine(58)) << RowPixel(img, 58, lh / 2).GetAsString(wxC2S_HTML_SYNTAX);
    EXPECT_TRUE(isLine(118));
    EXPECT_FALSE(isLine(30));
    EXPECT_FALSE(isLine(90));
}

TEST_F(TreeListLayout, ButtonListSetsIndentAndVisibility)
{
    Make(TR_HAS_BUTTONS);
    ctrl->AddColumn(wxT("name"), 120);
    // The 15-pixel button images give an indent of 17.
    ctrl->AssignButtonsImageList(SolidList({*wxBLACK, *wxBLACK, *wxBLACK, *wxBLACK}, 15, 15));
    const wxTreeItemId root = ctrl->AddRoot(wxT("root"));
    const wxTreeItemId child = ctrl->AppendItem(root, wxT("child"));
    const wxTreeItemId deep = ctrl->AppendItem(child, wxT("deep"));
    Settle();
    EXPECT_EQ(ctrl->GetIndent(), 17u);
    // deep sits under collapsed ancestors, so it is not visible.
    EXPECT_FALSE(ctrl->IsVisible(deep));
    // EnsureVisible expands every ancestor of deep.
    ctrl->EnsureVisible(deep);
    Settle();
    EXPECT_TRUE(ctrl->IsExpanded(root));
    EXPECT_TRUE(ctrl->IsExpanded(child));
    EXPECT_TRUE(ctrl->IsVisible(deep));
    wxRect rc, rd;
    ctrl->GetBoundingRect(child, rc);
    ctrl->GetBoundingRect(deep, rd);
    // Each level moves right by the indent, so deep is 17 pixels right of child.
    EXPECT_EQ(rd.x - rc.x, 17);
}

TEST_F(TreeListLayout, ScrollingKeepsARowInView)
{
    // The control is 120 tall with 100 rows, so only a few rows fit.
    Make(kQueueStyle, wxSize(300, 120));
    ctrl->AddColumn(wxT("name"), 120);
    auto rows = Rows(100);
    EXPECT_FALSE(ctrl->IsVisible(rows[60]));
    ctrl->EnsureVisible(rows[60]);
    PumpEvents(20);
    EXPECT_TRUE(ctrl->IsVisible(rows[60]));
    EXPECT_FALSE(ctrl->IsVisible(rows[0]));
    // Painting after the scroll draws only the rows in view.
    ctrl->Snapshot();
    // Between 3 and 10 rows are painted: the ones in view, not all 100.
    EXPECT_LE(ctrl->GetMainWindow()->GetLastPaintedRowCount(), 10u);
    EXPECT_GE(ctrl->GetMainWindow()->GetLastPaintedRowCount(), 3u);
}

} // namespace
} // namespace mvx::test
