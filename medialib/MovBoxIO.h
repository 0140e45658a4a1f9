// Small helpers for writing ISO/QuickTime boxes through an AVIOContext. Every
// integer is big-endian.
#pragma once

#include <cstdint>
#include <string>

extern "C" {
#include <libavformat/avio.h>
}

namespace mvx {

constexpr uint32_t MakeTag(char a, char b, char c, char d)
{
    return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) |
           (uint32_t(uint8_t(c)) << 8) | uint32_t(uint8_t(d));
}

// Writes the four characters of `tag` (a four-character code).
void PutTag(AVIOContext* pb, const char* tag);
void PutZeros(AVIOContext* pb, int count);
void PutString(AVIOContext* pb, const std::string& s);

// Opens a box: a size placeholder and the type. Returns the box's position.
int64_t BeginBox(AVIOContext* pb, const char* type);
// Patches the size of the box opened at `pos`; returns the size.
int64_t EndBox(AVIOContext* pb, int64_t pos);
// Writes a 32-bit value at `pos` and comes back to the current position.
void PatchBE32(AVIOContext* pb, int64_t pos, uint32_t value);

// An ISO/IEC 14496-1 descriptor header: the tag and the length in the
// expandable form, in the fewest bytes (1 to 4; lengths below 2^28).
void PutDescriptor(AVIOContext* pb, int tag, unsigned length);
int DescriptorHeaderSize(unsigned length);

} // namespace mvx
