// Values the user types into the custom entries of the property grid and
// the side bar's quality lists, read the way the engine will read them, so
// that what reaches the engine is what the user meant or nothing at all.
//
// Threads: pure functions, any thread.
#pragma once

#include <wx/string.h>

namespace mvx {

// Language texts that say what an option needs.
constexpr unsigned kTextNeedsNumber = 0x3D0;
constexpr unsigned kTextNeedsWholeNumber = 0x3D1;
constexpr unsigned kTextNeedsSize = 0x3D2;

// Rewrites a value typed for `option` into the form the engine reads: blanks
// around it go, a decimal comma becomes a point (frame rates), blanks around
// the "x" of a size go. The option's default (such as "Auto") is taken in
// any case. Returns 0 when the value is taken, else the id of the language
// text saying what the option needs; options of free text take anything.
unsigned NormaliseTypedValue(const wxString& option, wxString& value);

} // namespace mvx
