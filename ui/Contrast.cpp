#include "ui/Contrast.h"

#include <algorithm>
#include <cmath>

namespace mvx {

namespace {

double Linear(unsigned char channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

wxColour Blend(const wxColour& from, const wxColour& to, double t)
{
    auto mix = [t](int a, int b) { return static_cast<unsigned char>(std::lround(a + (b - a) * t)); };
    return wxColour(mix(from.Red(), to.Red()), mix(from.Green(), to.Green()), mix(from.Blue(), to.Blue()));
}

} // namespace

double RelativeLuminance(const wxColour& colour)
{
    return 0.2126 * Linear(colour.Red()) + 0.7152 * Linear(colour.Green()) + 0.0722 * Linear(colour.Blue());
}

double ContrastRatio(const wxColour& a, const wxColour& b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

wxColour Contrasting(const wxColour& colour, const wxColour& against, double ratio)
{
    if (ContrastRatio(colour, against) >= ratio)
        return colour;
    // Walk towards black and towards white; the shorter way that reaches
    // the ratio wins (it need not be the one that starts out better: a
    // colour lighter than `against` may have to pass it on the way to black).
    const wxColour ends[2] = {wxColour(0, 0, 0), wxColour(255, 255, 255)};
    constexpr int kSteps = 256;
    for (int step = 1; step <= kSteps; ++step) {
        for (const wxColour& end : ends) {
            const wxColour c = Blend(colour, end, static_cast<double>(step) / kSteps);
            if (ContrastRatio(c, against) >= ratio)
                return c;
        }
    }
    return ContrastRatio(ends[0], against) >= ContrastRatio(ends[1], against) ? ends[0] : ends[1];
}

wxColour BandOn(const wxColour& background, const wxColour& onLight, int percent)
{
    if (!background.IsOk() || RelativeLuminance(background) >= 0.4)
        return onLight;
    return Blend(background, onLight, percent / 100.0);
}

void MakeReadable(wxColour& background, wxColour& text, double ratio)
{
    background = Contrasting(background, text, ratio);
    text = Contrasting(text, background, ratio);
}

} // namespace mvx
