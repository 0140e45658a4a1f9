// Measures, side by side in one run, the time to insert N rows into the
// tree-list control and lay them out, for N = 1,000 and 10,000, and prints
// the ratio (linear growth gives about 10; the goal is at most 12). Then it
// scrolls a 10,000-row list to its middle and repaints it, printing how many
// rows were painted and how the repaint time compares with a 1,000-row list.
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "ui/wxTreeListCtrl.h"

namespace {

// CPU time of this thread: other work on the shared machine does not count.
struct Clock {
    using time_point = double;
    static double now()
    {
        timespec ts;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
    }
};

double Ms(double d)
{
    return d;
}

struct List {
    explicit List(wxFrame* frame)
    {
        ctrl = new mvx::wxTreeListCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 300), 0x2825);
        ctrl->AddColumn(wxT("Name"), 200);
        ctrl->AddColumn(wxT("Duration"), 80);
        ctrl->AddColumn(wxT("State"), 80);
        ctrl->AddRoot(wxT("root"));
    }
    ~List() { ctrl->Destroy(); }
    mvx::wxTreeListCtrl* ctrl;
};

// Inserts n rows and lays them out the way the idle pass does.
double InsertAndLayout(wxFrame* frame, int n)
{
    List list(frame);
    const auto start = Clock::now();
    const wxTreeItemId root = list.ctrl->GetRootItem();
    for (int i = 0; i < n; ++i) {
        const wxTreeItemId id = list.ctrl->AppendItem(root, wxString::Format("clip-%05d.mp4", i));
        list.ctrl->SetItemText(id, 1, wxT("00:01:30"));
        list.ctrl->SetItemText(id, 2, wxT("Idle"));
    }
    mvx::wxTreeListMainWindow* rows = list.ctrl->GetMainWindow();
    rows->CalculatePositions();
    rows->AdjustMyScrollbars();
    return Ms(Clock::now() - start);
}

struct PaintResult {
    double ms;
    size_t painted;
};

PaintResult RepaintScrolled(wxFrame* frame, int n, int repeats)
{
    List list(frame);
    const wxTreeItemId root = list.ctrl->GetRootItem();
    wxTreeItemId middle;
    for (int i = 0; i < n; ++i) {
        const wxTreeItemId id = list.ctrl->AppendItem(root, wxString::Format("clip-%05d.mp4", i));
        if (i == n / 2)
            middle = id;
    }
    mvx::wxTreeListMainWindow* rows = list.ctrl->GetMainWindow();
    list.ctrl->EnableMacStyle(true);
    rows->CalculatePositions();
    rows->AdjustMyScrollbars();
    list.ctrl->ScrollTo(middle);
    const wxSize size = rows->GetClientSize();
    wxBitmap bmp(size.x, size.y, 24);
    wxMemoryDC dc(bmp);
    int vx, vy, ux, uy;
    rows->GetViewStart(&vx, &vy);
    rows->GetScrollPixelsPerUnit(&ux, &uy);
    dc.SetDeviceOrigin(-vx * ux, -vy * uy);
    const wxRect view(vx * ux, vy * uy, size.x, size.y);
    const auto start = Clock::now();
    for (int r = 0; r < repeats; ++r)
        rows->Render(dc, view);
    return {Ms(Clock::now() - start) / repeats, rows->GetLastPaintedRowCount()};
}

} // namespace

int main(int argc, char** argv)
{
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    wxTheApp->CallOnInit();
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("bench"), wxDefaultPosition, wxSize(420, 340));
    frame->Show();

    InsertAndLayout(frame, 1000);  // warm-up
    // The best of several interleaved rounds: the machine is shared, and
    // the minimum is the least disturbed measurement of each size.
    double small = 1e9, large = 1e9;
    for (int round = 0; round < 7; ++round) {
        small = std::min(small, InsertAndLayout(frame, 1000));
        large = std::min(large, InsertAndLayout(frame, 10000));
    }
    std::printf("insert+layout 1k: %.1f ms, 10k: %.1f ms, ratio 10k/1k: %.2f (goal <= 12)\n",
                small, large, large / small);

    const PaintResult p1 = RepaintScrolled(frame, 1000, 20);
    const PaintResult p10 = RepaintScrolled(frame, 10000, 20);
    std::printf("repaint scrolled list: 1k %.2f ms (%zu rows painted), 10k %.2f ms (%zu rows "
                "painted), ratio 10k/1k: %.2f\n",
                p1.ms, p1.painted, p10.ms, p10.painted, p10.ms / p1.ms);

    frame->Destroy();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
