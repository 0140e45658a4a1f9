/*
 * Puts an LWSlider inside a borderless window. The constructor creates the slider at the window's
 * origin with the window's size and id, then passes every paint and the listed mouse events on to
 * it.
 */
#include "ui/ASlider.h"

#include <wx/dcclient.h>

ASlider::ASlider(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, const wxString& name)
    : wxWindow(parent, id, pos, size, wxBORDER_NONE, name)
{
    // No erase happens before OnPaint; the slider's own drawing is all that is painted.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_slider = std::make_unique<LWSlider>(this, wxPoint(0, 0), size, name, 0, true);
    m_slider->SetId(id);
    Bind(wxEVT_PAINT, &ASlider::OnPaint, this);
    // Only these mouse types reach the slider. Any other mouse event stays with the window.
    const wxEventTypeTag<wxMouseEvent> mouse[] = {
        wxEVT_LEFT_DOWN,   wxEVT_LEFT_UP,      wxEVT_LEFT_DCLICK,  wxEVT_MIDDLE_DOWN,  wxEVT_MIDDLE_UP,
        wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,     wxEVT_RIGHT_DCLICK, wxEVT_MOTION,
        wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_MOUSEWHEEL,
    };
    for (const auto& type : mouse)
        Bind(type, &ASlider::OnMouseEvent, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        // A drag cut short by the window system ends like a release.
        wxMouseEvent up(wxEVT_LEFT_UP);
        m_slider->OnMouseEvent(up);
    });
}

void ASlider::OnMouseEvent(wxMouseEvent& event)
{
    m_slider->OnMouseEvent(event);
}

void ASlider::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    m_slider->OnPaint(dc, false);
}
