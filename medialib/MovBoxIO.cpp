/*
 * Writes QuickTime/ISO box pieces. BeginBox writes a zero size and the type, the caller writes the
 * body, and EndBox seeks back to patch the real size, so the output must be seekable between the
 * two calls.
 */
#include "medialib/MovBoxIO.h"

namespace mvx {

void PutTag(AVIOContext* pb, const char* tag)
{
    avio_write(pb, reinterpret_cast<const unsigned char*>(tag), 4);
}

void PutZeros(AVIOContext* pb, int count)
{
    for (int i = 0; i < count; ++i)
        avio_w8(pb, 0);
}

void PutString(AVIOContext* pb, const std::string& s)
{
    avio_write(pb, reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()));
}

int64_t BeginBox(AVIOContext* pb, const char* type)
{
    const int64_t pos = avio_tell(pb);
    avio_wb32(pb, 0);
    PutTag(pb, type);
    return pos;
}

void PatchBE32(AVIOContext* pb, int64_t pos, uint32_t value)
{
    const int64_t here = avio_tell(pb);
    avio_seek(pb, pos, SEEK_SET);
    avio_wb32(pb, value);
    avio_seek(pb, here, SEEK_SET);
}

int64_t EndBox(AVIOContext* pb, int64_t pos)
{
    // The size counts from the box start, so it includes the 8-byte header: a box with a 12-byte
    // body gets 20.
    const int64_t size = avio_tell(pb) - pos;
    PatchBE32(pb, pos, static_cast<uint32_t>(size));
    return size;
}

int DescriptorHeaderSize(unsigned length)
{
    int bytes = 1;
    // Each length byte carries 7 bits: 127 needs one byte (header 2), 128 needs two (header 3).
    while (bytes < 4 && length >= (1u << (7 * bytes)))
        ++bytes;
    return 1 + bytes;
}

void PutDescriptor(AVIOContext* pb, int tag, unsigned length)
{
    avio_w8(pb, tag);
    const int bytes = DescriptorHeaderSize(length) - 1;
    // Leading bytes carry the continuation bit 0x80: length 300 is written as 0x82 then 0x2C.
    for (int i = bytes - 1; i > 0; --i)
        avio_w8(pb, 0x80 | ((length >> (7 * i)) & 0x7F));
    avio_w8(pb, length & 0x7F);
}

} // namespace mvx
