/*
 * A slider that is not a window of its own: it draws into a DC it is given and reacts to mouse
 * events handed to it. The position, the size and the thumb picture fix a track layout. DrawBack
 * renders a normal and a selected background and thumb once, and OnPaint places the thumb over
 * them at the value's pixel. Dragging sets the value from the pointer x, shows a TipPanel with the
 * value text, and sends the parent a wxEVT_SLIDER event. Gain sliders keep decibels inside and
 * exchange linear gain with callers.
 */
#include "ui/LWSlider.h"

#include "ui/AColor.h"
#include "ui/CSkinMgr.h"
#include "ui/ImageFunctions.h"
#include "ui/TipPanel.h"

#include <wx/dcmemory.h>
#include <wx/intl.h>
#include <wx/slider.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <algorithm>
#include <cmath>

namespace {

// A thumb drawn in place of a missing skin picture: a light body with a
// dark outline; the corner pixel carries the body colour, which the
// recolouring maps onto the scheme's medium colour.
wxImage DrawnThumb()
{
    // The border loops skip the four corners, so pixel (0, 0) keeps the body colour. The
    // one-colour form of ChangeImageColour takes that pixel as its source.
    const int width = 11, height = 14;
    wxImage image(width, height, false);
    image.SetRGB(wxRect(0, 0, width, height), 200, 200, 200);
    for (int x = 1; x < width - 1; ++x) {
        image.SetRGB(x, 0, 90, 90, 90);
        image.SetRGB(x, height - 1, 90, 90, 90);
    }
    for (int y = 1; y < height - 1; ++y) {
        image.SetRGB(0, y, 90, 90, 90);
        image.SetRGB(width - 1, y, 90, 90, 90);
    }
    image.SetRGB(width / 2, 3, 90, 90, 90);
    image.SetRGB(width / 2, height - 4, 90, 90, 90);
    image.SetRGB(wxRect(width / 2, 3, 1, height - 6), 90, 90, 90);
    return image;
}

} // namespace

LWSlider::LWSlider(wxWindow* parent, const wxPoint& pos, const wxSize& size, const wxString& name, int style,
                   bool ownsWindow)
    : m_parent(parent), m_style(style), m_ownsWindow(ownsWindow), m_name(name)
{
    // Gain runs in decibels from -36 to 36 in steps of 3, and pan runs from -1 to 1 in steps of
    // 0.1. Any other style keeps the members' defaults.
    if (style == kGain) {
        m_min = -36;
        m_max = 36;
        m_step = 3;
    } else if (style == kPan) {
        m_min = -1;
        m_max = 1;
        m_step = 0.1f;
    }
    Place(pos, size);
}

LWSlider::LWSlider(wxWindow* parent, const wxPoint& pos, const wxSize& size, const wxString& name,
                   const wxString skin[4], float minValue, float maxValue, float step, bool allowUnstepped,
                   int style, bool ownsWindow)
    : m_parent(parent), m_style(style), m_ownsWindow(ownsWindow), m_min(minValue), m_max(maxValue),
      m_step(step), m_allowUnstepped(allowUnstepped), m_name(name)
{
    for (int i = 0; i < 4; ++i)
        m_skin[i] = skin[i];
    Place(pos, size);
}

// The part both constructors share once the range is known: position,
// thumb, layout, a value of 0 held in the range, tip window and background.
void LWSlider::Place(const wxPoint& pos, const wxSize& size)
{
    m_left = pos.x;
    m_top = pos.y;
    LoadThumb();
    Layout(size);
    // The value starts at 0, held inside the range: a range of 1 to 10 starts at 1.
    m_value = std::max(m_min, std::min(m_max, 0.0f));
    RecreateTipWin();
    DrawBack();
}

LWSlider::~LWSlider()
{
    if (m_tip)
        m_tip->Destroy();
}

void LWSlider::LoadThumb()
{
    m_thumbPicture = wxImage();
    if (!m_skin[2].empty()) {
        // The third skin entry names the thumb picture inside the current skin folder. A missing
        // or unreadable file falls back to DrawnThumb.
        const wxString path = g_skinMgr.GetCurrentSkinPath() + wxT("/") + m_skin[2];
        if (wxFileExists(path))
            m_thumbPicture.LoadFile(path);
    }
    if (!m_thumbPicture.IsOk())
        m_thumbPicture = DrawnThumb();
    m_thumbWidth = m_thumbPicture.GetWidth();
    m_thumbHeight = m_thumbPicture.GetHeight();
}

void LWSlider::Layout(const wxSize& size)
{
    // With the 11-pixel drawn thumb and a width of 100, m_width is 99, the margin 5, the right end
    // 93 and the track width 88.
    m_width = size.x - 1;
    m_height = size.y;
    m_baseline = m_height - 9;
    m_leftMargin = m_thumbWidth / 2;
    m_rightEnd = m_width - m_leftMargin - 1;
    m_trackWidth = m_rightEnd - m_leftMargin;
}

void LWSlider::Move(const wxPoint& pos)
{
    m_left = pos.x;
    m_top = pos.y;
}

void LWSlider::Refresh()
{
    if (m_ownsWindow)
        m_parent->Refresh(false);
}

float LWSlider::GetValue() const
{
    // Callers see linear gain: a stored 6 dB gives about 2.0, and -36 dB about 0.016.
    if (m_style == kGain)
        return std::pow(10.0f, m_value / 20.0f);
    return m_value;
}

void LWSlider::SetValue(float value)
{
    // Ignored while dragging, so an outside update cannot pull the thumb away from the pointer.
    if (m_dragging)
        return;
    if (m_style == kGain)
        value = value > 0 ? 20.0f * std::log10(value) : m_min;
    m_value = std::max(m_min, std::min(m_max, value));
    Refresh();
}

void LWSlider::SetRange(float minValue, float maxValue, bool redraw)
{
    m_min = minValue;
    m_max = maxValue;
    if (redraw)
        DrawBack();
}

void LWSlider::GetRange(float& minValue, float& maxValue) const
{
    minValue = m_min;
    maxValue = m_max;
}

void LWSlider::SetSkin(const wxString skin[4], bool redraw)
{
    for (int i = 0; i < 4; ++i)
        m_skin[i] = skin[i];
    if (redraw) {
        LoadThumb();
        // Layout subtracts one from the width, so m_width + 1 keeps the same size.
        Layout(wxSize(m_width + 1, m_height));
        DrawBack();
    }
}

float LWSlider::ValueAt(int x, bool shiftDown) const
{
    // A slider whose range is a single value has nowhere to move.
    if (m_max <= m_min || m_trackWidth <= 0)
        return m_min;
    // p is the pointer's distance from the start of the track in the parent's coordinates. Points
    // before or after the track clamp to the ends.
    const int p = x - (m_left + m_leftMargin);
    float value;
    if (p <= 0)
        value = m_min;
    else if (p >= m_trackWidth)
        value = m_max;
    else
        value = m_min + static_cast<float>(p) / m_trackWidth * (m_max - m_min);
    // Shift skips the rounding to a step only where unstepped values are allowed. On a pan slider
    // with an 88-pixel track, p = 60 gives 0.36, which rounds to 0.4.
    if (m_step != 0 && !(shiftDown && m_allowUnstepped)) {
        value = std::round(value / m_step) * m_step;
        value = std::max(m_min, std::min(m_max, value));
        if (value == 0)
            value = 0;  // a value rounded up from below 0 is -0
    }
    return value;
}

int LWSlider::PositionOf(float value) const
{
    if (m_max <= m_min)
        return 0;
    // Rounds to the nearest pixel: 0 dB on an 88-pixel gain track gives 36*88/72 + 0.5 = 44.5,
    // drawn at 44.
    return static_cast<int>(std::floor((value - m_min) * m_trackWidth / (m_max - m_min) + 0.5f));
}

wxString LWSlider::GetTipText() const
{
    switch (m_style) {
    case kPlain:
        return wxString::Format(wxT("%s: %.1f"), m_name, m_value);
    case kGain: {
        // The value as shown, to a tenth: what shows as zero is plain "0",
        // never "-0" or "+0".
        float shown = std::round(m_value * 10) / 10;
        if (shown == 0)
            shown = 0;
        wxString number = wxString::Format(wxT("%.1f"), shown);
        // The last character is always the digit after the point, so cutting two characters drops
        // ".0". For example, -2.96 becomes "-3.0" and then "-3", while 2.5 stays "2.5" and gains a
        // plus.
        if (number.Last() == wxT('0'))
            number.RemoveLast(2);
        if (shown > 0)
            number = wxT("+") + number;
        return wxString::Format(wxT("%s: %s dB"), m_name, number);
    }
    case kPan:
        if (m_value == 0)
            return wxString::Format(wxT("%s: %s"), m_name, _("Center"));
        // Pan shows as a share of one side: -0.3 reads "30% Left".
        return wxString::Format(wxT("%s: %.0f%% %s"), m_name, std::fabs(m_value) * 100,
                                m_value < 0 ? _("Left") : _("Right"));
    default:
        return wxString();
    }
}

void LWSlider::RecreateTipWin()
{
    if (m_tip)
        m_tip->Destroy();
    // The sample text sizes the tip window, and gain and pan get three more digits of room.
    wxString sizing = m_name + wxT(": 000000");
    if (m_style == kGain || m_style == kPan)
        sizing += wxT("000");
    // The tip is created far off screen and stays hidden until a drag starts.
    m_tip = new TipPanel(wxGetTopLevelParent(m_parent), wxID_ANY, sizing, wxPoint(-1000, -1000));
    m_tip->SetText(GetTipText());
    m_tip->Hide();
}

void LWSlider::PlaceTip()
{
    if (!m_tip)
        return;
    // Centred just below the slider, converted from the parent's client coordinates to screen
    // coordinates.
    m_tip->SetPos(m_parent->ClientToScreen(wxPoint(m_left + m_width / 2, m_top + m_height + 1)));
}

void LWSlider::DrawBack()
{
    AColor::Init();
    // State 0 is the normal look and state 1 the selected one. The thumb is recoloured even when
    // the size leaves no background to draw.
    for (int state = 0; state < 2; ++state) {
        const wxColour medium = AColor::mediumBrush[state].GetColour();
        m_thumb[state] = wxBitmap(*ChangeImageColour(m_thumbPicture, medium));
        if (m_width <= 0 || m_height <= 0)
            continue;
        m_back[state] = wxBitmap(m_width, m_height);
        wxMemoryDC dc(m_back[state]);
        const bool selected = state == 1;
        // A slider that owns its window gets the striped background; one drawn inside another
        // window fills with the medium colour.
        if (m_ownsWindow) {
            dc.DrawBitmap(wxBitmap(*CreateSysBackground(m_width, m_height, 0, medium)), 0, 0);
        } else {
            AColor::Medium(&dc, selected);
            dc.DrawRectangle(0, 0, m_width, m_height);
        }
        AColor::Medium(&dc, selected);
        dc.DrawLine(m_leftMargin, m_baseline, m_rightEnd + 2, m_baseline);
        AColor::Dark(&dc, selected);
        dc.DrawLine(m_leftMargin, m_baseline + 1, m_rightEnd + 2, m_baseline + 1);
        // Eleven ticks split the track into tenths, with longer ticks at the two ends. Each tick
        // is a light line with a dark one beside it.
        for (int tick = 0; tick <= 10; ++tick) {
            const int x = m_leftMargin + tick * m_trackWidth / 10;
            const int length = (tick == 0 || tick == 10) ? 5 : 3;
            AColor::Light(&dc, selected);
            dc.DrawLine(x, m_baseline + 3, x, m_baseline + 3 + length);
            AColor::Dark(&dc, selected);
            dc.DrawLine(x + 1, m_baseline + 3, x + 1, m_baseline + 3 + length);
        }
        if (m_style == kPan) {
            dc.SetFont(wxFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
            dc.SetTextForeground(*wxBLACK);
            dc.DrawText(_("L"), m_leftMargin, 1);
            dc.DrawText(_("R"), m_rightEnd - 7, 1);
        } else {
            dc.SetPen(*wxBLACK_PEN);
            dc.DrawLine(m_leftMargin, m_baseline - 10, m_leftMargin + 5, m_baseline - 10);
            dc.DrawLine(m_rightEnd - 7, m_baseline - 10, m_rightEnd - 2, m_baseline - 10);
            dc.DrawLine(m_rightEnd - 5, m_baseline - 12, m_rightEnd - 5, m_baseline - 7);
        }
        dc.SelectObject(wxNullBitmap);
    }
}

void LWSlider::OnPaint(wxDC& dc, bool selected)
{
    const int state = selected ? 1 : 0;
    if (m_back[state].IsOk())
        dc.DrawBitmap(m_back[state], m_left, m_top);
    if (m_thumb[state].IsOk())
        dc.DrawBitmap(m_thumb[state], m_left + PositionOf(m_value), m_top + m_baseline - m_thumbHeight / 2);
    if (m_tip && m_tip->IsShown())
        m_tip->Refresh();
}

void LWSlider::SetValueFromPointer(int x, bool shiftDown)
{
    m_value = ValueAt(x, shiftDown);
}

void LWSlider::OnMouseEvent(wxMouseEvent& event)
{
    if (m_ownsWindow && (event.Entering() || event.Leaving()))
        m_parent->Refresh(false);
    const float before = m_value;
    if (event.ButtonDown() && !m_dragging) {
        SetValueFromPointer(event.GetX(), event.ShiftDown());
        m_dragging = true;
        // Capture keeps drag events coming while the pointer is outside the parent.
        if (!m_parent->HasCapture())
            m_parent->CaptureMouse();
        if (m_tip) {
            m_tip->SetText(GetTipText());
            PlaceTip();
            m_tip->Show();
        }
    } else if (event.Dragging() && m_dragging) {
        SetValueFromPointer(event.GetX(), event.ShiftDown());
    } else if (event.ButtonUp() && m_dragging) {
        m_dragging = false;
        if (m_parent->HasCapture())
            m_parent->ReleaseMouse();
        if (m_tip) {
            m_tip->Hide();
            // Moved off screen as well as hidden, as when it was created.
            m_tip->SetPos(wxPoint(-1000, -1000));
        }
    }
    // Only a real change repaints and notifies, so a click on the current value sends nothing.
    if (m_value != before)
        Changed();
}

void LWSlider::Changed()
{
    if (m_tip) {
        m_tip->SetText(GetTipText());
        m_tip->Refresh();
    }
    Refresh();
    // The event carries the value in thousandths of the range: pan 0.5 on -1..1 gives 1.5*1000/2 =
    // 750. An empty range sends 0.
    const int position = m_max > m_min ? static_cast<int>((m_value - m_min) * 1000 / (m_max - m_min)) : 0;
    wxCommandEvent event(wxEVT_SLIDER, m_id);
    event.SetInt(position);
    event.SetEventObject(m_parent);
    // The event is processed at once by the parent's handler, with the parent as its event object.
    m_parent->GetEventHandler()->ProcessEvent(event);
}
