// Colours for text drawn over a skin's pictures. The desktop's theme gives
// text colours meant for its own backgrounds (light text in a dark theme),
// which skin pictures do not follow; text on a picture therefore takes the
// skin's colour, moved only as far as it must to read on what lies under it.
//
// Threads: any; pure functions.
#pragma once

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

namespace mvx {

// The average colour of `area` of `picture` (clipped to the picture);
// invalid for an empty area or picture.
wxColour AverageColour(const wxImage& picture, const wxRect& area);

// The colour to draw text in over `area` of `picture`: `wanted` when it
// reads at the readable ratio against every pixel there; else `wanted`
// moved towards black or white until it reads against the area's average
// and, where it can, every pixel; black when `wanted` is invalid. Without a
// picture, `wanted` moved until it reads against `fallback`.
wxColour TextColourOn(const wxImage& picture, const wxRect& area, const wxColour& wanted,
                      const wxColour& fallback = *wxWHITE);

} // namespace mvx
