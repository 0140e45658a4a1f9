/*
 * Builds new pictures from old ones: one picture blended over another through a mask, plain or
 * striped backgrounds, and recolouring through per-channel lookup tables. Each function works on
 * packed RGB bytes, three per pixel, and returns a fresh image owned by the caller.
 */
#include "ui/ImageFunctions.h"

#include <algorithm>

std::unique_ptr<wxImage> OverlayImage(const wxImage& background, const wxImage& foreground,
                                      const wxImage& mask, int x, int y)
{
    auto result = std::make_unique<wxImage>(background.Copy());
    // When the copy fails, an input is unusable, or an offset is negative, the plain copy is
    // returned unchanged.
    if (!result->IsOk() || !foreground.IsOk() || !mask.IsOk() || x < 0 || y < 0)
        return result;
    // The blended area is clipped to the smallest of the three pictures. An offset past the
    // background's edge makes the area zero or negative, and the loops then do nothing.
    const int width = std::min({background.GetWidth() - x, foreground.GetWidth(), mask.GetWidth()});
    const int height = std::min({background.GetHeight() - y, foreground.GetHeight(), mask.GetHeight()});
    unsigned char* out = result->GetData();
    const unsigned char* fg = foreground.GetData();
    const unsigned char* m = mask.GetData();
    const int bgWidth = background.GetWidth();
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            unsigned char* o = out + ((y + row) * bgWidth + x + col) * 3;
            const unsigned char* f = fg + (row * foreground.GetWidth() + col) * 3;
            const int weight = m[(row * mask.GetWidth() + col) * 3];
            for (int c = 0; c < 3; ++c)
                o[c] = static_cast<unsigned char>((weight * f[c] + (255 - weight) * o[c]) / 255);
        }
    }
    return result;
}

std::unique_ptr<wxImage> CreateBackground(int width, int height, const wxColour& colour)
{
    auto image = std::make_unique<wxImage>(width, height, false);
    image->SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
    return image;
}

std::unique_ptr<wxImage> CreateAquaBackground(int width, int height, int offset)
{
    static const unsigned char kStripes[4] = {231, 239, 255, 239};
    auto image = std::make_unique<wxImage>(width, height, false);
    unsigned char* data = image->GetData();
    for (int row = 0; row < height; ++row) {
        // The double modulo keeps the phase in 0..3 even for a negative offset: offset -1 on row 0
        // gives phase 3.
        const int phase = ((offset + row) % 4 + 4) % 4;
        std::fill(data + row * width * 3, data + (row + 1) * width * 3, kStripes[phase]);
    }
    return image;
}

std::unique_ptr<wxImage> CreateSysBackground(int width, int height, int offset, const wxColour&)
{
    // The colour argument is ignored, so the result is the same stripes CreateAquaBackground
    // makes.
    return CreateAquaBackground(width, height, offset);
}

std::unique_ptr<wxImage> ChangeImageColour(const wxImage& image, const wxColour& from, const wxColour& to)
{
    auto result = std::make_unique<wxImage>(image.Copy());
    if (!result->IsOk())
        return result;
    const int source[3] = {from.Red(), from.Green(), from.Blue()};
    const int target[3] = {to.Red(), to.Green(), to.Blue()};
    unsigned char table[3][256];
    for (int c = 0; c < 3; ++c) {
        const int s = source[c], t = target[c];
        for (int b = 0; b < 256; ++b) {
            int mapped;
            // Bytes up to the source value scale onto 0..target, and bytes above it onto
            // target..255. With source 100 and target 200, byte 50 maps to 100 and byte 150 to 200
            // + 55*50/155 = 217.
            if (b <= s)
                mapped = s == 0 ? 0 : b * t / s;
            else
                mapped = t + (255 - t) * (b - s) / (255 - s);
            table[c][b] = static_cast<unsigned char>(mapped);
        }
    }
    unsigned char* data = result->GetData();
    const size_t bytes = static_cast<size_t>(result->GetWidth()) * result->GetHeight() * 3;
    for (size_t i = 0; i < bytes; ++i)
        data[i] = table[i % 3][data[i]];
    return result;
}

std::unique_ptr<wxImage> ChangeImageColour(const wxImage& image, const wxColour& to)
{
    if (!image.IsOk() || image.GetWidth() == 0 || image.GetHeight() == 0)
        return std::make_unique<wxImage>(image.Copy());
    const unsigned char* first = image.GetData();
    return ChangeImageColour(image, wxColour(first[0], first[1], first[2]), to);
}
