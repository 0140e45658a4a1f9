// A horizontal slider whose knob is drawn where its value says, and which
// tells where GTK draws the knob for any value, so marks drawn beside the
// slider can sit exactly under it.
//
// GTK 3 moves the knob in its next layout pass, but a picture that is
// painted at once (the video panels paint every frame that way) draws the
// slider before that pass and leaves the knob one value behind until the
// next change. SetValue therefore lays the knob out and paints it at once.
//
// Threads: GUI thread only, like every window.
#pragma once

#include <wx/gdicmn.h>
#include <wx/slider.h>

namespace mvx {

class KnobSlider : public wxSlider {
public:
    KnobSlider(wxWindow* parent, wxWindowID id, int value, int minValue, int maxValue,
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    void SetValue(int value) override;

    // The x of the knob's centre at `value`, in the slider's own client
    // coordinates, from the track GTK draws it on (clamped to the range).
    int KnobCentreX(int value) const;
    // The track the knob's centre moves along, in the slider's own client
    // coordinates: from the knob's centre at the minimum to its centre at
    // the maximum, as high as the groove GTK draws.
    wxRect KnobTrack() const;

private:
    // Lays out and paints the knob now.
    void ShowKnob();
};

} // namespace mvx
