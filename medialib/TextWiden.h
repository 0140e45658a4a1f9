// Widens text to UTF-16 units, for the PSP metadata box.
#pragma once

#include <cstdint>

namespace mvx {

// Converts `textLen` bytes of `text` (code page 0: UTF-8; a negative length
// means up to and including the terminating zero) into UTF-16 units in `buf`,
// never writing more than `bufUnits` units. A zero byte in the text becomes a
// zero unit. Text that does not fit is cut at a character boundary; when the
// converted text carried a terminator, the cut text still ends in one.
// Malformed bytes become U+FFFD. Returns the units written, terminator
// included; 0 for bad arguments or another code page.
int MultiByteToWideChar(unsigned codePage, unsigned flags, const char* text, int textLen,
                        uint16_t* buf, int bufUnits);

} // namespace mvx
