// Fills a queue-style list and a grid-style list the way the queue panel and
// the property grid use the control, saves their picture to
// <build>/gallery/treelist.png for a look by eye, and checks in the saved
// picture what the queue list must show.
#include "ui/tests/TreeListFixture.h"

#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/settings.h>

namespace mvx::test {
namespace {

// A 12 by 12 picture in 24 bits: a filled square with a border, and optionally a two-stroke tick
// in the border colour.
wxBitmap Picture(const wxColour& fill, const wxColour& border, bool tick)
{
    wxBitmap bmp(12, 12, 24);
    wxMemoryDC dc(bmp);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetBrush(wxBrush(fill));
    dc.SetPen(wxPen(border));
    dc.DrawRectangle(0, 0, 12, 12);
    if (tick) {
        dc.SetPen(wxPen(border, 2));
        dc.DrawLine(2, 6, 5, 9);
        dc.DrawLine(5, 9, 10, 2);
    }
    // The bitmap is released from the device context before it is returned.
    dc.SelectObject(wxNullBitmap);
    return bmp;
}

class TreeListGallery : public TreeListFixture {};

TEST_F(TreeListGallery, SavesAFilledControl)
{
    frame = new wxFrame(nullptr, wxID_ANY, wxT("gallery"), wxPoint(0, 0), wxSize(760, 300));
    auto* queue = new wxTreeListCtrl(frame, 1001, wxPoint(0, 0), wxSize(470, 260), 0x2825);
    auto* grid = new wxTreeListCtrl(frame, 1066, wxPoint(480, 0), wxSize(260, 260), 0xAF25);
    frame->Show();

    auto* pictures = new wxImageList(12, 12, false);
    pictures->Add(Picture(*wxWHITE, *wxBLACK, false));
    pictures->Add(Picture(*wxWHITE, *wxBLACK, true));
    pictures->Add(Picture(wxColour(220, 220, 220), wxColour(150, 150, 150), false));
    pictures->Add(Picture(wxColour(220, 220, 220), wxColour(150, 150, 150), true));
    pictures->Add(Picture(wxColour(255, 140, 0), wxColour(160, 80, 0), false));  // trimmed mark
    // The queue list holds five pictures: empty and ticked boxes, greyed boxes, and the orange
    // trimmed mark at index 4.
    queue->AssignImageList(pictures);
    queue->EnableMacStyle(true);
    const wxString titles[] = {wxT("Name"), wxT("Duration"), wxT("Type"), wxT("Profile"), wxT("State")};
    const int widths[] = {150, 70, 60, 110, 70};
    for (int i = 0; i < 5; ++i)
        queue->AddColumn(titles[i], widths[i], i == 1 ? wxTreeListColumnInfo::ALIGN_RIGHT : 0);
    const wxTreeItemId root = queue->AddRoot(wxT(""));
    const char* rows[][5] = {
        {"holiday.avi", "00:12:31", "AVI", "iPod Video", "Done"},
        {"concert.mpg", "01:02:10", "MPEG", "PSP", "42%"},
        {"interview.mov", "00:25:00", "MOV", "3GP Mobile", "Queued"},
        {"trailer.mp4", "00:02:14", "MP4", "iPod Video", "Idle"},
        {"lecture.wmv", "00:48:09", "WMV", "MP3 Audio", "Failed"},
    };
    std::vector<wxTreeItemId> ids;
    for (auto& r : rows) {
        const wxTreeItemId id = queue->AppendItem(root, r[0]);
        for (int c = 1; c < 5; ++c)
            queue->SetItemText(id, c, r[c]);
        ids.push_back(id);
    }
    // The check at the end expects the orange mark at the left edge of this row and of no other
    // row.
    queue->SetImageFlag(ids[1], 0);
    // The check at the end expects this row to be highlighted all the way across.
    queue->SelectItem(ids[2]);

    grid->AddColumn(wxT("name"), 130);
    grid->AddColumn(wxT("value"), 110, 0, -1, true, true);
    const wxTreeItemId groot = grid->AddRoot(wxT(""));
    const char* groups[][3] = {{"General", "Output name", "holiday"},
                               {"Video", "Frame rate", "25"},
                               {"Audio", "Sample rate", "44100"}};
    for (auto& g : groups) {
        const wxTreeItemId cat = grid->AppendItem(groot, g[0]);
        grid->SetItemBackgroundColour(cat, wxColour(240, 245, 246));
        const wxTreeItemId opt = grid->AppendItem(cat, g[1]);
        grid->SetItemText(opt, 1, g[2]);
        // Each category is expanded so that its option row is drawn.
        grid->Expand(cat);
    }

    // Both controls must have laid out their rows before the snapshots, or the rows would be
    // missing from the pictures.
    PumpEventsUntil([&] { return !queue->GetMainWindow()->IsDirty() &&
                                 !grid->GetMainWindow()->IsDirty(); }, 2000);
    const wxBitmap left = queue->Snapshot();
    const wxBitmap right = grid->Snapshot();
    // The queue list fills x 0..470 and the grid fills 480..740; light grey shows in the gap and
    // to the right.
    wxBitmap shot(750, 260, 24);
    {
        // The scope ends the memory DC, so the bitmap is released before it is converted and
        // saved.
        wxMemoryDC dc(shot);
        dc.SetBackground(*wxLIGHT_GREY_BRUSH);
        dc.Clear();
        dc.DrawBitmap(left, 0, 0);
        dc.DrawBitmap(right, 480, 0);
    }
    const wxString dir = wxString::FromUTF8(BuildDir()) + wxT("/gallery");
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const wxString path = dir + wxT("/treelist.png");
    ASSERT_TRUE(shot.ConvertToImage().SaveFile(path, wxBITMAP_TYPE_PNG));
    // The checks read the file back from disk, so they test what was actually saved.
    wxImage back(path, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(back.IsOk());
    EXPECT_EQ(back.GetWidth(), 750);

    // What the picture shows of the queue list: stripes behind every other
    // plain row, the selected row highlighted across, and the trimmed mark
    // at the left edge of its row only. Sampled right of the last column,
    // where no text is.
    const wxPoint area = queue->GetMainWindow()->GetPosition();
    // Row rectangles are in row-area coordinates. Adding the row area's position inside the
    // control gives the y in the picture, which works because the queue list sits at (0, 0) of the
    // picture.
    auto pixel = [&](const wxTreeItemId& row, int x) {
        wxRect r;
        queue->GetBoundingRect(row, r);
        const int y = area.y + r.y + r.height / 2;
        return wxColour(back.GetRed(x, y), back.GetGreen(x, y), back.GetBlue(x, y));
    };
    // The columns take 150 + 70 + 60 + 110 + 70 = 460 pixels, so x = 464 lies right of the last
    // column and still inside the 470-wide control.
    const int farRight = 464;
    const wxColour stripe(237, 243, 254);
    const wxColour plain = queue->GetMainWindow()->GetBackgroundColour();
    const wxColour mark(255, 140, 0);
    // A tolerance of 0: row 0 and row 4 must show the exact stripe colour, and row 3 the plain
    // background.
    EXPECT_TRUE(SameColour(pixel(ids[0], farRight), stripe, 0));
    EXPECT_TRUE(SameColour(pixel(ids[3], farRight), plain, 0));
    EXPECT_TRUE(SameColour(pixel(ids[4], farRight), stripe, 0));
    const wxColour selected = pixel(ids[2], farRight);
    // The selected row may show either the system highlight or the button-shadow colour. Both are
    // accepted exactly.
    EXPECT_TRUE(SameColour(selected, wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT), 0) ||
                SameColour(selected, wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW), 0))
        << selected.GetAsString(wxC2S_HTML_SYNTAX);
    // x = 6 is the middle of the 12-pixel picture at the row's left edge.
    EXPECT_TRUE(SameColour(pixel(ids[1], 6), mark, 0));
    for (int i : {0, 2, 3, 4})
        EXPECT_FALSE(SameColour(pixel(ids[i], 6), mark, 0)) << "row " << i;
}

} // namespace
} // namespace mvx::test
