// Hand-made ADTS streams for the raw AAC reader's tests: headers with chosen
// frame-length fields and a byte pattern behind them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mvx::test {

// One ADTS frame of `length` bytes (7-byte header without CRC, 44100 Hz,
// stereo, AAC LC), the length field holding `lengthField` (default: length).
inline std::string AdtsFrame(int length, int lengthField = -1, uint8_t fill = 0xA5)
{
    if (lengthField < 0)
        lengthField = length;
    std::string f(static_cast<size_t>(length), static_cast<char>(fill));
    const uint8_t header[7] = {
        0xFF, 0xF1,                                      // sync, MPEG-4, no CRC
        static_cast<uint8_t>((1 << 6) | (4 << 2) | 0),   // LC, 44100 Hz, channel bit 2 = 0
        static_cast<uint8_t>((2 << 6) | ((lengthField >> 11) & 0x03)),  // 2 channels
        static_cast<uint8_t>((lengthField >> 3) & 0xFF),
        static_cast<uint8_t>(((lengthField & 0x07) << 5) | 0x1F),
        0xFC};
    for (int i = 0; i < 7 && i < length; ++i)
        f[static_cast<size_t>(i)] = static_cast<char>(header[i]);
    return f;
}

} // namespace mvx::test
