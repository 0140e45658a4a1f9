// Picture helpers of the slider and the other small widgets. Each returns a
// new picture; the arguments are left untouched.
#pragma once

#include <wx/colour.h>
#include <wx/image.h>

#include <memory>

// The background with the foreground blended over it from (x, y), weighted
// by the mask's first byte, over the area all three pictures cover.
std::unique_ptr<wxImage> OverlayImage(const wxImage& background, const wxImage& foreground,
                                      const wxImage& mask, int x, int y);
std::unique_ptr<wxImage> CreateBackground(int width, int height, const wxColour& colour);
// Horizontal grey stripes of period four rows, shifted by `offset` rows.
std::unique_ptr<wxImage> CreateAquaBackground(int width, int height, int offset);
std::unique_ptr<wxImage> CreateSysBackground(int width, int height, int offset, const wxColour& colour);
// Maps `from` onto `to` channel by channel, stretching the bytes below and
// above it so black and white stay where they are.
std::unique_ptr<wxImage> ChangeImageColour(const wxImage& image, const wxColour& from, const wxColour& to);
// As above with the picture's first pixel as `from`.
std::unique_ptr<wxImage> ChangeImageColour(const wxImage& image, const wxColour& to);
