// Choosing a font weight the installed fonts really have. Asking for a light
// weight of a family without a light face gets whatever the font matcher
// finds nearest, which can be a hairline face that reads poorly.
//
// Threads: GUI thread only.
#pragma once

#include <wx/font.h>

namespace mvx {

// True when the font family `family` (a name or an alias such as "Sans") has
// an installed face of light weight: lighter than regular, heavier than
// extra-light.
bool HasTrueLightFace(const wxString& family);

// `font` at light weight when its family has a true light face, else at the
// normal weight.
wxFont LightOrNormal(wxFont font);

} // namespace mvx
