// Contrast of colours as the web accessibility guidelines measure it, and
// colours moved just far enough to be read on a given background. The
// toolkit's theme colours are not always readable together (white text on a
// light selection), so painters pass them through here.
//
// Threads: any; pure functions.
#pragma once

#include <wx/colour.h>

namespace mvx {

// The ratio normal text needs.
constexpr double kReadableContrast = 4.5;

// Relative luminance, 0 (black) to 1 (white).
double RelativeLuminance(const wxColour& colour);

// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
double ContrastRatio(const wxColour& a, const wxColour& b);

// `colour` moved towards black or white, whichever lies further from
// `against`, just far enough to reach `ratio` against it; unchanged when it
// already does. Black or white when nothing closer reaches it.
wxColour Contrasting(const wxColour& colour, const wxColour& against, double ratio = kReadableContrast);

// A readable pair for a highlight: the background moves away from the text
// first (so a selection keeps the theme's text colour); when that is not
// enough, the text moves too.
void MakeReadable(wxColour& background, wxColour& text, double ratio = kReadableContrast);

// The colour of a band drawn across a list (stripes, group headings):
// `onLight` on a light list; on a dark one (a dark desktop theme) the list's
// own colour moved `percent` of the way towards `onLight`, so the theme's
// text colour reads on both.
wxColour BandOn(const wxColour& background, const wxColour& onLight, int percent);

} // namespace mvx
