/*
 * Gives the skin tests their files and pictures. Each pixel of a coordinate picture stores its own
 * position, and SourceAt reads it back from a rendered image. This shows which source pixel a
 * painter put at each point.
 */
#include "ui/tests/SkinFixture.h"

#include <wx/filename.h>

namespace mvx::test {

void WriteSkinIni(const std::string& folder, const std::string& ini, const std::string& name)
{
    wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL);
    WriteFile(folder + "/" + name, ini);
}

wxImage CoordinatePicture(int width, int height)
{
    wxImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetRGB(x, y, 8 * x, 8 * y, 77);
    return image;
}

void SavePicture(const wxImage& image, const std::string& path)
{
    image.SaveFile(path, wxBITMAP_TYPE_BMP);
}

wxPoint SourceAt(const wxImage& image, int x, int y)
{
    if (image.GetBlue(x, y) != 77)
        return wxPoint(-1, -1);
    // Blue 77 marks picture pixels, and the white background fails that check. For example, red 96
    // and green 40 read back as (12, 5).
    return wxPoint(image.GetRed(x, y) / 8, image.GetGreen(x, y) / 8);
}

} // namespace mvx::test
