/*
 * Picks a text colour for drawing over part of an image. The wanted colour is kept if its contrast
 * ratio against both the darkest and the lightest pixel of the clipped area reaches
 * kReadableContrast. Otherwise Contrasting moves it against the area's average, and the result is
 * tested the same way. If that still fails, plain black or white is chosen. AverageColour and
 * FindExtremes each walk every pixel of the same clipped rectangle, so the cost grows with the
 * area.
 */
#include "ui/TextOnPicture.h"

#include "ui/Contrast.h"

#include <algorithm>

namespace mvx {

namespace {

// The darkest and the lightest pixel of the area: text that reads against
// both reads against everything between them.
struct Extremes {
    wxColour darkest;
    wxColour lightest;
};

// Intersects with the picture's bounds so that callers never index pixels outside the image; an
// area lying wholly outside gives an empty rectangle.
wxRect Clipped(const wxImage& picture, const wxRect& area)
{
    return area.Intersect(wxRect(0, 0, picture.GetWidth(), picture.GetHeight()));
}

Extremes FindExtremes(const wxImage& picture, const wxRect& r)
{
    Extremes e;
    // Sentinels: any luminance above -1 and below 2 replaces both on the first pixel. On an empty
    // rectangle no pixel is read and both colours stay default-constructed.
    double low = 2, high = -1;
    // GetBottom() is y + height - 1, so the +1 makes the bound exclusive; r must already be
    // clipped, or GetRed reads past the image.
    for (int y = r.y; y < r.GetBottom() + 1; ++y) {
        for (int x = r.x; x < r.GetRight() + 1; ++x) {
            const wxColour c(picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y));
            const double l = RelativeLuminance(c);
            // Strict comparisons keep the first pixel met in row-major order when several share
            // the extreme luminance.
            if (l < low) {
                low = l;
                e.darkest = c;
            }
            if (l > high) {
                high = l;
                e.lightest = c;
            }
        }
    }
    return e;
}

double Worst(const wxColour& text, const Extremes& e)
{
    // Returns the lower of the two ratios, so a single threshold test on it must pass against both
    // extremes.
    return std::min(ContrastRatio(text, e.darkest), ContrastRatio(text, e.lightest));
}

} // namespace

wxColour AverageColour(const wxImage& picture, const wxRect& area)
{
    // Both an invalid picture and an area with no pixels inside it give wxNullColour, which
    // TextColourOn reads as no picture.
    if (!picture.IsOk())
        return wxNullColour;
    const wxRect r = Clipped(picture, area);
    if (r.IsEmpty())
        return wxNullColour;
    long long sum[3] = {0, 0, 0};
    for (int y = r.y; y < r.GetBottom() + 1; ++y) {
        for (int x = r.x; x < r.GetRight() + 1; ++x) {
            sum[0] += picture.GetRed(x, y);
            sum[1] += picture.GetGreen(x, y);
            sum[2] += picture.GetBlue(x, y);
        }
    }
    // Example: a 40x30 area gives n = 1200. Each channel sum is at most 255 * n, so every quotient
    // lies in 0..255 and the casts lose nothing.
    const long long n = static_cast<long long>(r.width) * r.height;
    return wxColour(static_cast<unsigned char>(sum[0] / n), static_cast<unsigned char>(sum[1] / n),
                    static_cast<unsigned char>(sum[2] / n));
}

wxColour TextColourOn(const wxImage& picture, const wxRect& area, const wxColour& wanted,
                      const wxColour& fallback)
{
    // An invalid wanted colour means black.
    const wxColour wish = wanted.IsOk() ? wanted : *wxBLACK;
    const wxColour average = AverageColour(picture, area);
    // No usable area: the fallback (white when invalid) stands in for the picture.
    if (!average.IsOk())
        return Contrasting(wish, fallback.IsOk() ? fallback : *wxWHITE);
    // Clipped again because FindExtremes indexes pixels directly; the area is known to be
    // non-empty here, since the average was valid.
    const Extremes e = FindExtremes(picture, Clipped(picture, area));
    if (Worst(wish, e) >= kReadableContrast)
        return wish;
    // Moved only against the average, so the result can still fail against one of the extremes; it
    // is tested again below.
    const wxColour moved = Contrasting(wish, average);
    if (Worst(moved, e) >= kReadableContrast)
        return moved;
    // A busy area: the plain end that reads best against its worst pixel.
    return Worst(*wxBLACK, e) >= Worst(*wxWHITE, e) ? *wxBLACK : *wxWHITE;
}

} // namespace mvx
