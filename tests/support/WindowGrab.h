// What a window shows on the screen now, its children included: for tests
// that check pixels or save screenshots.
#pragma once

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/window.h>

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

} // namespace mvx::test
