/*
 * Tests the window-less slider: the mapping from pointer x to value and from value to track
 * position, the tip texts of each style, a range that holds a single value, and a real mouse drag.
 * A drag sends wxEVT_SLIDER events, which the fixture records as (id, int) pairs. Host shows how a
 * parent window must serve an LWSlider: it paints the slider and forwards left press, left release
 * and motion. Most cases build sliders on the fixture's frame without showing it. Only the drag
 * and single-value tests show the frame and run the event loop.
 */
#include "ui/ASlider.h"
#include "ui/LWSlider.h"
#include "ui/TipPanel.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <cmath>
#include <memory>
#include <vector>

namespace mvx::test {
namespace {

// A slider at (10, 5) whose track is 100 pixels wide: with the drawn 11-pixel
// thumb the track starts at x = 15, so pointer x = 15 + p is p percent.
const wxPoint kPos(10, 5);
const wxSize kSize(112, 30);

// A window that hosts a window-less slider, as a panel of the application
// would: it paints the slider and hands it the mouse.
class Host : public wxWindow {
public:
    // The window and the slider both get id 77, so the recorded events can be checked for that id.
    Host(wxWindow* parent, const wxString skin[4], float lo, float hi, float step, bool unstepped, int style)
        : wxWindow(parent, 77, wxPoint(0, 0), wxSize(200, 60))
    {
        slider = std::make_unique<LWSlider>(this, kPos, kSize, wxT("Gain"), skin, lo, hi, step, unstepped, style);
        slider->SetId(77);
        // The slider has no window of its own, so each of the host's paints has to draw it.
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            slider->OnPaint(dc, false);
        });
        // Only left press, left release and motion are forwarded, and that is all a drag needs.
        auto forward = [this](wxMouseEvent& e) { slider->OnMouseEvent(e); };
        Bind(wxEVT_LEFT_DOWN, forward);
        Bind(wxEVT_LEFT_UP, forward);
        Bind(wxEVT_MOTION, forward);
    }
    std::unique_ptr<LWSlider> slider;
};

class SliderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxT("slider"), wxPoint(40, 40), wxSize(260, 160));
        // Every slider event that reaches the frame is recorded as (id, integer value), in the
        // order it arrives.
        frame->Bind(wxEVT_SLIDER, [this](wxCommandEvent& e) { events.push_back({e.GetId(), e.GetInt()}); });
    }
    void TearDown() override
    {
        frame->Destroy();
        PumpEvents(20);
    }
    // Most tests use style 1 and value steps only.
    std::unique_ptr<LWSlider> Make(float lo, float hi, float step, bool unstepped = false, int style = 1)
    {
        return std::make_unique<LWSlider>(frame, kPos, kSize, wxT("Gain"), skin, lo, hi, step, unstepped, style);
    }

    wxFrame* frame = nullptr;
    wxString skin[4];
    std::vector<std::pair<int, int>> events;
};

TEST_F(SliderTest, PointerToValueAndValueToPosition)
{
    // The value is lo + (x - 15) / 100 * (hi - lo), clamped to the range. For example, x = 65 on
    // 0..10 gives 5. With a step, the result is rounded to the nearest multiple of the step: x =
    // 59 gives 4.4, which becomes 3. Shift skips the rounding only when the slider allows
    // unstepped values.
    const struct { float lo, hi, step; int x; bool shift, unstepped; float value; } toValue[] = {
        {0, 10, 0, 15, false, false, 0},     // left end of the track
        {0, 10, 0, 3, false, false, 0},      // left of it
        {0, 10, 0, 115, false, false, 10},   // right end
        {0, 10, 0, 190, false, false, 10},   // right of it
        {0, 10, 0, 65, false, false, 5},     // middle
        {0, 10, 0, 40, false, false, 2.5f},
        {-1, 1, 0, 90, false, false, 0.5f},
        {0, 10, 3, 59, false, false, 3},     // 4.4 rounds down to a step
        {0, 10, 3, 61, false, false, 6},     // 4.6 rounds up
        {0, 10, 3, 60, false, false, 6},     // 4.5: halves away from zero
        {0, 10, 3, 59, true, true, 4.4f},    // Shift with unstepped values allowed
        {0, 10, 3, 59, true, false, 3},      // Shift alone changes nothing
        {-10, 0, 3, 59, false, false, -6},   // -5.6 -> -6
        {-36, 36, 3, 64, false, false, 0},   // -0.72 just left of the middle -> 0, not -0
        {5, 5, 0, 15, false, false, 5},      // a single value: nowhere to move
        {5, 5, 1, 90, false, false, 5},
        {5, 5, 0, 190, false, false, 5},
    };
    for (const auto& c : toValue) {
        auto slider = Make(c.lo, c.hi, c.step, c.unstepped);
        const float value = slider->ValueAt(c.x, c.shift);
        EXPECT_NEAR(value, c.value, 1e-4) << c.lo << ".." << c.hi << " step " << c.step << " at x " << c.x;
        // Checks the sign bit too, so that a result of -0 (as from -0.72 stepped on -36..36) fails
        // even though it compares equal to 0.
        EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << "at x " << c.x;
    }

    const struct { float lo, hi, value; int position; } toPosition[] = {
        {0, 10, 0, 0}, {0, 10, 10, 100}, {0, 10, 5, 50}, {0, 10, 2.56f, 26}, {0, 10, 2.54f, 25},
        {-36, 36, 0, 50}, {-1, 1, -1, 0}, {5, 5, 5, 0},
    };
    for (const auto& c : toPosition) {
        auto slider = Make(c.lo, c.hi, 0);
        EXPECT_EQ(slider->PositionOf(c.value), c.position) << c.lo << ".." << c.hi << " value " << c.value;
    }
}

TEST_F(SliderTest, TipTextsByStyle)
{
    auto gain = std::make_unique<LWSlider>(frame, kPos, kSize, wxT("Gain"), LWSlider::kGain);
    auto pan = std::make_unique<LWSlider>(frame, kPos, kSize, wxT("Pan"), LWSlider::kPan);
    auto plain = std::make_unique<LWSlider>(frame, kPos, kSize, wxT("Volume"), LWSlider::kPlain);
    auto other = std::make_unique<LWSlider>(frame, kPos, kSize, wxT("Other"), 0);
    // A gain slider shows 20 log10 of its factor, clamped to -36..+36 dB, with one decimal at most
    // and a plus sign on positive values. Because -0.04 dB rounds to 0, it shows without a sign,
    // while -0.06 dB shows as -0.1. Pan shows percent left or right of a centre, a plain slider
    // shows 7 as 1.0, and style 0 shows nothing.
    const struct { LWSlider* slider; float value; const wchar_t* text; } cases[] = {
        {gain.get(), 1.0f, L"Gain: 0 dB"},
        {gain.get(), std::pow(10.0f, 3.0f / 20), L"Gain: +3 dB"},
        {gain.get(), std::pow(10.0f, -4.5f / 20), L"Gain: -4.5 dB"},
        {gain.get(), 1000.0f, L"Gain: +36 dB"},  // clamped to the range
        {gain.get(), 0.0f, L"Gain: -36 dB"},
        {gain.get(), std::pow(10.0f, -0.04f / 20), L"Gain: 0 dB"},  // shows as zero: no sign
        {gain.get(), std::pow(10.0f, 0.04f / 20), L"Gain: 0 dB"},
        {gain.get(), std::pow(10.0f, -0.06f / 20), L"Gain: -0.1 dB"},
        {pan.get(), -0.3f, L"Pan: 30% Left"},
        {pan.get(), 1.0f, L"Pan: 100% Right"},
        {pan.get(), 0.0f, L"Pan: Center"},
        {plain.get(), 0.3f, L"Volume: 0.3"},
        {plain.get(), 7.0f, L"Volume: 1.0"},
        {other.get(), 0.5f, L""},
    };
    for (const auto& c : cases) {
        c.slider->SetValue(c.value);
        EXPECT_EQ(c.slider->GetTipText(), wxString(c.text)) << c.value;
    }
    gain->SetValue(2.0f);
    // Set and read back in the factor domain, with the dB conversion in between.
    EXPECT_NEAR(gain->GetValue(), 2.0f, 1e-5) << "a gain slider gives back the factor it was given";
    float lo = 0, hi = 0;
    pan->GetRange(lo, hi);
    EXPECT_EQ(lo, -1.0f);
    EXPECT_EQ(hi, 1.0f);
    EXPECT_FLOAT_EQ(pan->GetStep(), 0.1f);
}

TEST_F(SliderTest, SingleValueRangeShowsItsValueAndSendsZero)
{
    auto* slider = new ASlider(frame, 123, wxPoint(0, 0), kSize, wxT("Level"));
    // A range of a single value: setting 0.9 must give 0.5.
    slider->SetRange(0.5f, 0.5f);
    slider->SetValue(0.9f);
    EXPECT_EQ(slider->GetValue(), 0.5f);
    frame->Show();
    PumpEvents(50);
    // A press, a drag and a release are fed straight to the slider's handler, with no real mouse.
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.m_x = 60;
    slider->GetEventHandler()->ProcessEvent(down);
    wxMouseEvent move(wxEVT_MOTION);
    move.m_x = 100;
    move.m_leftDown = true;
    slider->GetEventHandler()->ProcessEvent(move);
    wxMouseEvent up(wxEVT_LEFT_UP);
    slider->GetEventHandler()->ProcessEvent(up);
    EXPECT_EQ(slider->GetValue(), 0.5f);
    EXPECT_EQ(slider->GetSlider().PositionOf(0.5f), 0);
    // The value never left 0.5, so no wxEVT_SLIDER may be sent.
    EXPECT_TRUE(events.empty()) << "the value never changed";
    slider->Update();  // paints without dividing by zero
}

TEST_F(SliderTest, DraggingWithTheMouseMovesTheValueAndShowsTheTip)
{
    // A gain slider over -36..36 dB with a step of 3 and unstepped values allowed, hosted so that
    // real mouse input reaches it.
    auto* host = new Host(frame, skin, -36, 36, 3, true, LWSlider::kGain);
    frame->Show();
    frame->Raise();
    PumpEventsUntil([&] { return host->IsShownOnScreen(); }, 2000);
    PumpEvents(100);
    LWSlider& slider = *host->slider;
    TipPanel* tip = slider.GetTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_FALSE(tip->IsShown());

    wxUIActionSimulator sim;
    // The middle of the 30-pixel-high slider.
    const int y = kPos.y + 15;
    // At 75 percent of the track, -36 + 0.75 * 72 = 18 dB, which is already on a step of 3.
    sim.MouseMove(host->ClientToScreen(wxPoint(15 + 75, y)));  // 18 dB
    sim.MouseDown();
    ASSERT_TRUE(PumpEventsUntil([&] { return slider.IsDragging(); }, 2000));
    EXPECT_NEAR(slider.GetRawValue(), 18, 1e-4);
    EXPECT_TRUE(tip->IsShown());
    EXPECT_EQ(tip->GetText(), wxT("Gain: +18 dB"));
    const wxRect tipRect = tip->GetScreenRect();
    // The tip's top edge goes just below the slider, at 5 + 30 + 1, and its centre goes under the
    // slider's middle, at 10 + 55.
    const wxPoint under = host->ClientToScreen(wxPoint(kPos.x + (kSize.x - 1) / 2, kPos.y + kSize.y + 1));
    EXPECT_EQ(tipRect.y, under.y);
    EXPECT_NEAR(tipRect.x + tipRect.width / 2, under.x, 1) << "the tip is centred under the slider";

    // At 49 percent, -36 + 0.49 * 72 = -0.72, which steps to 0. The tip has to read 0 dB without a
    // sign.
    sim.MouseMove(host->ClientToScreen(wxPoint(15 + 49, y)));  // -0.72 dB, stepped to 0
    PumpEventsUntil([&] { return slider.GetRawValue() < 18; }, 2000);
    EXPECT_EQ(slider.GetRawValue(), 0);
    EXPECT_EQ(tip->GetText(), wxT("Gain: 0 dB"));

    // At 10 percent, -36 + 7.2 = -28.8, which steps to -30.
    sim.MouseMove(host->ClientToScreen(wxPoint(15 + 10, y)));  // -28.8 dB, stepped to -30
    PumpEventsUntil([&] { return slider.GetRawValue() < 0; }, 2000);
    EXPECT_NEAR(slider.GetRawValue(), -30, 1e-4);
    EXPECT_EQ(tip->GetText(), wxT("Gain: -30 dB"));

    // Shift held: unstepped values.
    sim.KeyDown(WXK_SHIFT);
    // At 60 percent with Shift held, -36 + 43.2 = 7.2 dB is kept unstepped.
    sim.MouseMove(host->ClientToScreen(wxPoint(15 + 60, y)));  // 7.2 dB
    PumpEventsUntil([&] { return slider.GetRawValue() > 0; }, 2000);
    sim.KeyUp(WXK_SHIFT);
    EXPECT_NEAR(slider.GetRawValue(), 7.2, 1e-4);
    EXPECT_EQ(tip->GetText(), wxT("Gain: +7.2 dB"));

    // A pointer right of the track clamps to 36.
    sim.MouseMove(host->ClientToScreen(wxPoint(190, y)));  // past the right end
    PumpEventsUntil([&] { return slider.GetRawValue() == 36; }, 2000);
    sim.MouseUp();
    // The release ends the drag, hides the tip and gives the mouse capture back.
    ASSERT_TRUE(PumpEventsUntil([&] { return !slider.IsDragging(); }, 2000));
    EXPECT_FALSE(tip->IsShown());
    EXPECT_FALSE(host->HasCapture());
    ASSERT_FALSE(events.empty());
    // The event's integer is the track position in thousandths: 18 dB is (18 + 36) / 72 = 0.75,
    // which gives 750, and 36 dB gives 1000.
    EXPECT_EQ(events.front(), std::make_pair(77, 750));
    EXPECT_EQ(events.back(), std::make_pair(77, 1000));

    // The value stays put while the mouse moves with no button held.
    sim.MouseMove(host->ClientToScreen(wxPoint(15, y)));
    PumpEvents(100);
    EXPECT_EQ(slider.GetRawValue(), 36);
}

} // namespace
} // namespace mvx::test
