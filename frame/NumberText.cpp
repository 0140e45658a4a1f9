/*
 * Scans once: an optional sign, then digits and at most one point.
 */
#include "frame/NumberText.h"

namespace mvx {

bool IsNumber(const wxString& text)
{
    size_t i = 0;
    if (i < text.length() && (text[i] == wxT('+') || text[i] == wxT('-')))
        ++i;
    bool digit = false;
    bool point = false;
    for (; i < text.length(); ++i) {
        const wxUniChar c = text[i];
        if (c >= wxT('0') && c <= wxT('9')) {
            digit = true;
        } else if (c == wxT('.') && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // A lone sign or point, such as "-" or ".", has no digit and is rejected.
    return digit;
}

} // namespace mvx
