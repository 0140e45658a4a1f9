// The number rule of the property grid's time texts.
//
// Threads: pure function, any thread.
#pragma once

#include <wx/string.h>

namespace mvx {

// True for an optional leading "+" or "-", then ASCII digits with at most
// one decimal point, holding at least one digit: "12", "-3", "+0.5", ".5",
// "5.". Blanks, exponents, other digits and the empty text are not numbers.
bool IsNumber(const wxString& text);

} // namespace mvx
