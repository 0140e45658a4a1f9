// What a window shows on the screen now, its children included: for tests
// that check pixels or save screenshots.
#pragma once

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/window.h>

#include <dlfcn.h>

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

} // namespace mvx::test
