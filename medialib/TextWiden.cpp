/*
 * Converts UTF-8 to UTF-16: DecodeUtf8 reads one character, turning malformed, overlong, surrogate
 * or out-of-range sequences into U+FFFD, and MultiByteToWideChar writes each as one unit or a
 * surrogate pair until one would not fit.
 */
#include "medialib/TextWiden.h"

#include <cstring>

namespace mvx {
namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// Decodes one character at text[i..end); advances i.
uint32_t DecodeUtf8(const uint8_t* s, int end, int& i)
{
    const uint8_t b = s[i++];
    if (b < 0x80)
        return b;
    int extra;
    uint32_t cp;
    if ((b & 0xE0) == 0xC0) { extra = 1; cp = b & 0x1F; }
    else if ((b & 0xF0) == 0xE0) { extra = 2; cp = b & 0x0F; }
    else if ((b & 0xF8) == 0xF0) { extra = 3; cp = b & 0x07; }
    else return kReplacement;
    for (int k = 0; k < extra; ++k) {
        // A bad continuation byte is left unread, so it is decoded next as a lead byte of its own.
        if (i >= end || (s[i] & 0xC0) != 0x80)
            return kReplacement;
        cp = (cp << 6) | (s[i++] & 0x3F);
    }
    static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // Overlong forms fail here: E0 80 80 decodes to 0, below 0x800.
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return kReplacement;
    return cp;
}

} // namespace

int MultiByteToWideChar(unsigned codePage, unsigned flags, const char* text, int textLen,
                        uint16_t* buf, int bufUnits)
{
    (void)flags;
    if (codePage != 0 || !text || !buf || bufUnits <= 0)
        return 0;
    if (textLen < 0)
        textLen = static_cast<int>(std::strlen(text)) + 1;
    const uint8_t* s = reinterpret_cast<const uint8_t*>(text);
    const bool terminated = textLen > 0 && s[textLen - 1] == 0;
    const int end = terminated ? textLen - 1 : textLen;
    // A terminator is kept out of the decoding and one unit is saved for it, so a cut text still
    // ends in zero.
    const int room = terminated ? bufUnits - 1 : bufUnits;

    int out = 0;
    int i = 0;
    while (i < end) {
        const uint32_t cp = DecodeUtf8(s, end, i);
        if (cp >= 0x10000) {
            if (out + 2 > room)
                break;
            // For U+1F600, 0xF600 gives 0xD83D here, then 0xDE00.
            buf[out++] = static_cast<uint16_t>(0xD800 + ((cp - 0x10000) >> 10));
            buf[out++] = static_cast<uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            if (out + 1 > room)
                break;
            buf[out++] = static_cast<uint16_t>(cp);
        }
    }
    if (terminated)
        buf[out++] = 0;
    return out;
}

} // namespace mvx
