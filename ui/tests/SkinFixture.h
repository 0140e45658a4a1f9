// Small skin folders written by the tests themselves.
#pragma once

#include "tests/support/TestEnv.h"

#include <wx/bitmap.h>
#include <wx/image.h>

#include <string>

namespace mvx::test {

// Writes `ini` as folder/name (creating folder).
void WriteSkinIni(const std::string& folder, const std::string& ini,
                  const std::string& name = "skin_imac.ini");

// A picture whose every pixel tells where it came from: red = 8 * x,
// green = 8 * y, blue = 77. Pictures up to 31 pixels wide or high.
wxImage CoordinatePicture(int width, int height);

// Saves a picture as a BMP file.
void SavePicture(const wxImage& image, const std::string& path);

// Renders `paint` onto a bitmap of the given size prefilled with white, and
// returns it as an image.
template <typename Paint>
wxImage Render(const wxSize& size, Paint paint);

// The source coordinates encoded in pixel (x, y) of a rendered image, or
// (-1, -1) where nothing of the picture was painted.
wxPoint SourceAt(const wxImage& image, int x, int y);

} // namespace mvx::test

#include <wx/dcmemory.h>

template <typename Paint>
wxImage mvx::test::Render(const wxSize& size, Paint paint)
{
    wxBitmap out(size.x, size.y, 24);
    {
        wxMemoryDC dc(out);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        paint(dc);
        dc.SelectObject(wxNullBitmap);
    }
    return out.ConvertToImage();
}
