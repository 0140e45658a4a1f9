// A shown frame holding one tree-list control, with helpers that drive it
// with synthesised mouse and key events and read pixels of its rendering.
#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imaglist.h>

#include "tests/support/TestEnv.h"
#include "ui/wxTreeListCtrl.h"

namespace mvx::test {

// Row data that counts its own destruction.
struct CountedData : wxTreeItemData {
    explicit CountedData(int* deaths) : deaths(deaths) {}
    ~CountedData() override { ++*deaths; }
    int* deaths;
};

class TreeListFixture : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        frame = nullptr;
        PumpEvents(20);
    }

    // Creates the frame and a control of `size` filling it at (0, 0).
    wxTreeListCtrl* Make(long style, wxSize size = wxSize(300, 200))
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxT("treelist"), wxPoint(0, 0), wxSize(400, 400));
        ctrl = new wxTreeListCtrl(frame, 4711, wxPoint(0, 0), size, style);
        // Counts the row area's timer events (search window, drag delay); the
        // counter outlives the window, whatever the test's outcome.
        ctrl->GetMainWindow()->Bind(wxEVT_TIMER, [counter = m_timerEvents](wxTimerEvent& e) {
            ++*counter;
            e.Skip();
        });
        frame->Show();
        PumpEvents(30);
        ctrl->SetSize(size);
        ctrl->GetMainWindow()->SetFocus();
        return ctrl;
    }

    // Lays out now, the way the next idle time would.
    void Settle()
    {
        PumpEventsUntil([&] { return !ctrl->GetMainWindow()->IsDirty(); }, 2000);
    }

    // Runs the event loop until the row area's next timer event (the end of
    // the search window, the drag delay); false when none came.
    bool WaitForTimer(int timeoutMs = 10000)
    {
        const int before = *m_timerEvents;
        return PumpEventsUntil([&] { return *m_timerEvents > before; }, timeoutMs);
    }

    // A flat list under a hidden root: "row0", "row1", ...
    std::vector<wxTreeItemId> Rows(int n, const char* prefix = "row")
    {
        if (!ctrl->GetRootItem().IsOk())
            ctrl->AddRoot(wxT("root"));
        std::vector<wxTreeItemId> ids;
        for (int i = 0; i < n; ++i)
            ids.push_back(ctrl->AppendItem(ctrl->GetRootItem(), wxString::Format("%s%d", prefix, i)));
        Settle();
        return ids;
    }

    // Row-area point in the middle of a row, at `x`.
    wxPoint At(const wxTreeItemId& item, int x = 5)
    {
        wxRect r;
        ctrl->GetBoundingRect(item, r);
        return wxPoint(x, r.y + r.height / 2);
    }

    void Mouse(wxEventType type, wxPoint pos, bool shift = false, bool control = false,
               wxWindow* target = nullptr)
    {
        wxWindow* win = target ? target : ctrl->GetMainWindow();
        wxMouseEvent ev(type);
        ev.SetPosition(pos);
        ev.m_shiftDown = shift;
        ev.m_controlDown = control;
        ev.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK ||
                        (type == wxEVT_MOTION && m_leftHeld);
        ev.SetEventObject(win);
        win->GetEventHandler()->ProcessEvent(ev);
    }

    void Click(const wxTreeItemId& item, bool shift = false, bool control = false)
    {
        Mouse(wxEVT_LEFT_DOWN, At(item), shift, control);
        Mouse(wxEVT_LEFT_UP, At(item), shift, control);
    }

    void Key(int code, bool shift = false, int unicode = 0)
    {
        wxKeyEvent ev(wxEVT_CHAR);
        ev.m_keyCode = code;
        ev.m_uniChar = unicode;
        ev.m_shiftDown = shift;
        ev.SetEventObject(ctrl->GetMainWindow());
        ctrl->GetMainWindow()->GetEventHandler()->ProcessEvent(ev);
    }

    void Type(char c) { Key(c, false, c); }

    // The control as drawn, with the pixel at (x, y) of the row area.
    wxColour RowPixel(const wxImage& img, int x, int y)
    {
        const wxPoint at = ctrl->GetMainWindow()->GetPosition();
        return wxColour(img.GetRed(x + at.x, y + at.y), img.GetGreen(x + at.x, y + at.y),
                        img.GetBlue(x + at.x, y + at.y));
    }

    // An image list of `n` solid w x h pictures of the given colours.
    static wxImageList* SolidList(const std::vector<wxColour>& colours, int w = 12, int h = 12)
    {
        auto* list = new wxImageList(w, h, false);
        for (const wxColour& c : colours) {
            wxImage img(w, h);
            img.SetRGB(wxRect(0, 0, w, h), c.Red(), c.Green(), c.Blue());
            list->Add(wxBitmap(img));
        }
        return list;
    }

    wxFrame* frame = nullptr;
    wxTreeListCtrl* ctrl = nullptr;
    bool m_leftHeld = false;
    std::shared_ptr<int> m_timerEvents = std::make_shared<int>(0);
};

inline bool SameColour(const wxColour& a, const wxColour& b, int tolerance = 8)
{
    return std::abs(a.Red() - b.Red()) <= tolerance && std::abs(a.Green() - b.Green()) <= tolerance &&
           std::abs(a.Blue() - b.Blue()) <= tolerance;
}

} // namespace mvx::test
