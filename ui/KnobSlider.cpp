#include "ui/KnobSlider.h"

#include <dlfcn.h>

#include <algorithm>

namespace mvx {

namespace {

// GTK's own calls, looked up by name: the toolkit has GTK loaded, but the
// build has no GTK headers. A missing call leaves its pointer empty.
struct GtkBox {
    int x, y, width, height;
};

struct GtkCalls {
    using Type = unsigned long (*)();
    using IsA = int (*)(void*, unsigned long);
    using Range = void (*)(void*, int*, int*);
    using Rect = void (*)(void*, GtkBox*);
    Type rangeType = nullptr;
    IsA isA = nullptr;
    Range sliderRange = nullptr;
    Rect rangeRect = nullptr;
    Rect allocation = nullptr;
    Rect allocate = nullptr;

    GtkCalls()
    {
        rangeType = reinterpret_cast<Type>(dlsym(RTLD_DEFAULT, "gtk_range_get_type"));
        isA = reinterpret_cast<IsA>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
        sliderRange = reinterpret_cast<Range>(dlsym(RTLD_DEFAULT, "gtk_range_get_slider_range"));
        rangeRect = reinterpret_cast<Rect>(dlsym(RTLD_DEFAULT, "gtk_range_get_range_rect"));
        allocation = reinterpret_cast<Rect>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocation"));
        allocate = reinterpret_cast<Rect>(dlsym(RTLD_DEFAULT, "gtk_widget_size_allocate"));
    }
    // The slider's GTK range, or null when it is none or a call is missing.
    void* RangeOf(const wxSlider& slider) const
    {
        void* widget = slider.GetHandle();
        if (!widget || !rangeType || !isA || !sliderRange || !rangeRect || !allocation || !allocate)
            return nullptr;
        return isA(widget, rangeType()) ? widget : nullptr;
    }
};

const GtkCalls& Gtk()
{
    static const GtkCalls calls;
    return calls;
}

} // namespace

KnobSlider::KnobSlider(wxWindow* parent, wxWindowID id, int value, int minValue, int maxValue, const wxPoint& pos,
                       const wxSize& size)
    : wxSlider(parent, id, value, minValue, maxValue, pos, size, wxSL_HORIZONTAL)
{
}

void KnobSlider::SetValue(int value)
{
    const int before = GetValue();
    wxSlider::SetValue(value);
    if (GetValue() != before)
        ShowKnob();
}

void KnobSlider::ShowKnob()
{
    if (!IsShownOnScreen())
        return;
    // Allocating the slider its own place again runs the layout pass that
    // moves the knob, before anything paints it.
    if (void* range = Gtk().RangeOf(*this)) {
        GtkBox box{};
        Gtk().allocation(range, &box);
        Gtk().allocate(range, &box);
    }
    Refresh();
    Update();
}

int KnobSlider::KnobCentreX(int value) const
{
    const int lo = GetMin(), hi = GetMax();
    const double share = hi > lo ? double(std::clamp(value, lo, hi) - lo) / (hi - lo) : 0.0;
    const wxRect track = KnobTrack();
    // GTK places the knob on whole pixels, rounding down.
    return track.x + static_cast<int>(share * (track.width - 1));
}

wxRect KnobSlider::KnobTrack() const
{
    const wxSize size = GetSize();
    wxRect track(0, size.GetHeight() / 2, std::max(size.GetWidth(), 1), 1);
    void* range = Gtk().RangeOf(*this);
    if (!range)
        return track;
    // The groove's and the knob's insets from GTK's last layout, applied to
    // the slider's size now: a slider just resized is laid out by GTK later.
    GtkBox box{}, groove{};
    int start = 0, end = 0;
    Gtk().allocation(range, &box);
    Gtk().rangeRect(range, &groove);
    Gtk().sliderRange(range, &start, &end);
    if (box.width <= 1 || groove.width <= 0)
        return track;
    const int knob = std::clamp(end - start, 0, groove.width);
    const int left = groove.x + knob / 2;
    const int right = (box.width - groove.x - groove.width) + (knob - knob / 2);
    track.x = left;
    track.width = std::max(size.GetWidth() - left - right + 1, 1);
    track.y = groove.y;
    track.height = std::max(groove.height, 1);
    return track;
}

} // namespace mvx
