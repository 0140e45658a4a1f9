// The window form of LWSlider: a window of its own that the slider fills,
// with the striped background and the slider's events sent with the
// window's id.
//
// Threads: GUI thread only.
#pragma once

#include "ui/LWSlider.h"

#include <wx/window.h>

#include <memory>

class ASlider : public wxWindow {
public:
    ASlider(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, const wxString& name);

    float GetValue() const { return m_slider->GetValue(); }
    void SetValue(float value) { m_slider->SetValue(value); }
    void SetRange(float minValue, float maxValue, bool redraw = true) { m_slider->SetRange(minValue, maxValue, redraw); }
    void SetStep(float step) { m_slider->SetStep(step); }
    float GetStep() const { return m_slider->GetStep(); }
    void GetRange(float& minValue, float& maxValue) const { m_slider->GetRange(minValue, maxValue); }
    void SetSkin(const wxString skin[4], bool redraw = true) { m_slider->SetSkin(skin, redraw); }
    void RecreateTipWin() { m_slider->RecreateTipWin(); }
    LWSlider& GetSlider() { return *m_slider; }

private:
    void OnMouseEvent(wxMouseEvent& event);
    void OnPaint(wxPaintEvent& event);

    std::unique_ptr<LWSlider> m_slider;
};
