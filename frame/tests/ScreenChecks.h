// What the look tests measure on screenshots: the contrast of text in a
// band of the picture, and where the screenshots are kept.
#pragma once

#include "tests/support/TestEnv.h"
#include "ui/Contrast.h"

#include <wx/filename.h>
#include <wx/image.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>

namespace mvx::test {

// The band's commonest colour is the background, its text the pixel that
// stands out most from it (what a hairline face never reaches, whatever
// colour it is drawn in). 1 for a band outside the picture.
inline double TextContrast(const wxImage& img, const wxRect& band)
{
    std::map<std::tuple<int, int, int>, int> counts;
    const wxRect r = band.Intersect(wxRect(0, 0, img.GetWidth(), img.GetHeight()));
    for (int y = r.y; y <= r.GetBottom(); ++y)
        for (int x = r.x; x <= r.GetRight(); ++x)
            ++counts[{img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y)}];
    if (counts.empty())
        return 1;
    auto common = counts.begin();
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it->second > common->second)
            common = it;
    const wxColour back(std::get<0>(common->first), std::get<1>(common->first), std::get<2>(common->first));
    double best = 1;
    for (const auto& [rgb, n] : counts)
        best = std::max(best, ContrastRatio(back, wxColour(std::get<0>(rgb), std::get<1>(rgb), std::get<2>(rgb))));
    return best;
}

// The desktop the test runs on, for the screenshots' names: "light" or
// "dark" (the GTK theme CTest sets), then "wm" under a window manager (see
// scripts/with-display.sh) or "bare".
inline std::string DesktopName()
{
    const char* theme = std::getenv("GTK_THEME");
    const char* wm = std::getenv("MVX_WINDOW_MANAGER");
    const bool dark = theme && std::string(theme).find(":dark") != std::string::npos;
    return std::string(dark ? "dark" : "light") + (wm && *wm ? "-wm" : "-bare");
}

// Saves `img` as build/screenshots/`name` (a PNG file name).
inline void SaveScreenshot(const wxImage& img, const std::string& name)
{
    const wxString folder = wxString::FromUTF8(BuildDir() + "/screenshots");
    wxFileName::Mkdir(folder, 0777, wxPATH_MKDIR_FULL);
    img.SaveFile(folder + wxT("/") + wxString::FromUTF8(name), wxBITMAP_TYPE_PNG);
}

} // namespace mvx::test
