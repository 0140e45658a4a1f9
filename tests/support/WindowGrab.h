// What a window shows on the screen now, its children included: for tests
// that check pixels or save screenshots.
#pragma once

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/window.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace mvx::test {

inline wxImage Grab(wxWindow* window)
{
    window->Update();
    const wxSize size = window->GetClientSize();
    wxBitmap shot(size.GetWidth(), size.GetHeight(), 24);
    wxClientDC from(window);
    wxMemoryDC to(shot);
    to.Blit(0, 0, size.GetWidth(), size.GetHeight(), &from, 0, 0);
    to.SelectObject(wxNullBitmap);
    return shot.ConvertToImage();
}

// What the X server shows of a window now, read without painting anything
// first: a control left drawn out of date is seen as the user sees it. An
// empty image when GDK's calls are missing.
inline wxImage GrabAsShown(wxWindow* window)
{
    struct Box {
        int x, y, width, height;
    };
    using WindowOf = void* (*)(void*);
    using AllocationOf = void (*)(void*, Box*);
    using PixbufOf = GdkPixbuf* (*)(void*, int, int, int, int);
    const auto windowOf = reinterpret_cast<WindowOf>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    const auto allocationOf = reinterpret_cast<AllocationOf>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocation"));
    const auto pixbufOf = reinterpret_cast<PixbufOf>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_from_window"));
    void* widget = window->GetHandle();
    if (!windowOf || !allocationOf || !pixbufOf || !widget || !windowOf(widget))
        return wxImage();
    // A control without a window of its own lies in its parent's, at its
    // allocation; one with a window of its own starts at that window's 0, 0.
    Box box{};
    allocationOf(widget, &box);
    const wxSize size = window->GetSize();
    const bool own = window->GetParent() && windowOf(window->GetParent()->GetHandle()) != windowOf(widget);
    GdkPixbuf* pixels = pixbufOf(windowOf(widget), own ? 0 : box.x, own ? 0 : box.y, size.GetWidth(), size.GetHeight());
    if (!pixels)
        return wxImage();
    return wxBitmap(pixels).ConvertToImage();
}

// The x of the centre of the knob drawn on a slider's picture (see
// GrabAsShown): the columns where the most rows differ from the top row,
// which the knob never reaches; -1 when nothing stands out.
inline double DrawnKnobCentre(const wxImage& slider)
{
    std::vector<int> rows(slider.IsOk() ? slider.GetWidth() : 0);
    for (int x = 0; x < int(rows.size()); ++x)
        for (int y = 1; y < slider.GetHeight(); ++y) {
            const int d = std::abs(slider.GetRed(x, y) - slider.GetRed(x, 0)) +
                          std::abs(slider.GetGreen(x, y) - slider.GetGreen(x, 0)) +
                          std::abs(slider.GetBlue(x, y) - slider.GetBlue(x, 0));
            rows[x] += d > 60;
        }
    const int most = rows.empty() ? 0 : *std::max_element(rows.begin(), rows.end());
    int first = -1, last = -1;
    for (int x = 0; x < int(rows.size()); ++x)
        if (most > 8 && rows[x] >= most - 2) {
            first = first < 0 ? x : first;
            last = x;
        }
    return first < 0 ? -1 : (first + last) / 2.0;
}

} // namespace mvx::test
