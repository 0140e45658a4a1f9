/*
 * Writes the writer's file-level boxes: the "ftyp" box chosen by output mode, a PSP profile "uuid"
 * box built from the first video and first audio stream, and KDDI "uuid" boxes carrying the text
 * metadata. All of them are written at the AVIOContext's current position. The ftyp size is
 * patched by EndBox, while the uuid boxes have their sizes computed up front from their fixed
 * layout and text lengths.
 */
#include "medialib/MovHeaderBoxes.h"

#include <initializer_list>

#include "medialib/MovBoxIO.h"
#include "medialib/MuxContext.h"

namespace mvx {
namespace {

const uint8_t kKddiUuidTail[12] = {0xA8, 0x8C, 0x11, 0xD4, 0x81, 0x97, 0x00, 0x90,
                                   0x27, 0x08, 0x77, 0x03};

struct FileType {
    int mode;
    const char* major;
    uint32_t minor;
    std::initializer_list<const char*> brands;
};

// Each mode's major brand, minor version and compatible brands; a mode with no entry here takes
// kDefaultFileType.
const FileType kFileTypes[] = {
    {MODE_3GP, "3gp4", 0x200, {"3gp4"}},
    {MODE_PSP, "MSNV", 0x0100002C, {"MSNV", "isom", "mp42"}},
    {MODE_3G2, "3g2a", 0x200, {"3g2a"}},
    {MODE_KDDI, "kddi", 0, {"kddi", "3g2a", "mp41", "3gp5"}},
    {MODE_DOCOMO, "mmp4", 1, {"mmp4", "3gp5", "3gp4"}},
    {MODE_IPOD, "M4V ", 1, {"M4V ", "M4A ", "mp42", "isom"}},
};
const FileType kDefaultFileType = {MODE_MP4, "isom", 0x200, {"mp41"}};

// Index of the first stream of that media type, or -1 when there is none.
int FindStream(const MuxContext& s, AVMediaType type)
{
    for (size_t i = 0; i < s.streams.size(); ++i)
        if (s.streams[i].par->codec_type == type)
            return static_cast<int>(i);
    return -1;
}

// Item size is 4 size bytes, 4 type bytes, the text and a closing zero byte: "abc" gives 12.
void PutKddiItem(AVIOContext* pb, const char* type, const std::string& text)
{
    avio_wb32(pb, static_cast<uint32_t>(text.size() + 9));
    PutTag(pb, type);
    PutString(pb, text);
    avio_w8(pb, 0);
}

} // namespace

void mov_write_ftyp_tag(AVIOContext* pb, int mode)
{
    const FileType* ft = &kDefaultFileType;
    for (const FileType& f : kFileTypes)
        if (f.mode == mode)
            ft = &f;
    // For ipod the box is 8 header bytes, 4 major, 4 minor and four 4-byte brands, 32 bytes in
    // all.
    const int64_t pos = BeginBox(pb, "ftyp");
    PutTag(pb, ft->major);
    avio_wb32(pb, ft->minor);
    for (const char* brand : ft->brands)
        PutTag(pb, brand);
    EndBox(pb, pos);
}

void mov_write_psp_prof_tag(const MuxContext& s)
{
    AVIOContext* pb = s.pb;
    const int v = FindStream(s, AVMEDIA_TYPE_VIDEO);
    const int a = FindStream(s, AVMEDIA_TYPE_AUDIO);
    const AVCodecParameters* video = s.streams[v].par.get();
    const AVCodecParameters* audio = s.streams[a].par.get();
    const AVRational tb = s.streams[v].time_base;

    // 148 is the whole box: a 32-byte head (size, type, "PROF" and five words) plus FPRF 20, APRF
    // 44 and VPRF 52.
    avio_wb32(pb, 148);
    PutTag(pb, "uuid");
    PutTag(pb, "PROF");
    avio_wb32(pb, 0x21D24FCE);
    avio_wb32(pb, 0xBB88695C);
    avio_wb32(pb, 0xFAC9C740);
    avio_wb32(pb, 0);
    avio_wb32(pb, 3);

    avio_wb32(pb, 20);
    PutTag(pb, "FPRF");
    PutZeros(pb, 12);

    avio_wb32(pb, 44);
    PutTag(pb, "APRF");
    avio_wb32(pb, 0);
    // Track numbers are one-based stream indices: stream 0 is written as 1.
    avio_wb32(pb, a + 1);
    PutTag(pb, "mp4a");
    avio_wb32(pb, 0x20F);
    avio_wb32(pb, 0);
    avio_wb32(pb, s.audio_bit_rate / 1000);
    avio_wb32(pb, s.audio_bit_rate / 1000);
    avio_wb32(pb, audio->sample_rate);
    avio_wb32(pb, audio->ch_layout.nb_channels);

    avio_wb32(pb, 52);
    PutTag(pb, "VPRF");
    avio_wb32(pb, 0);
    avio_wb32(pb, v + 1);
    if (video->codec_id == AV_CODEC_ID_H264) {
        PutTag(pb, "avc1");
        avio_wb16(pb, 0x014D);
        avio_wb16(pb, 0x0015);
    } else {
        PutTag(pb, "mp4v");
        avio_wb16(pb, 0);
        avio_wb16(pb, 0x0103);
    }
    avio_wb32(pb, 0);
    avio_wb32(pb, s.video_bit_rate / 1000);
    avio_wb32(pb, s.video_bit_rate / 1000);
    // Frame rate in 16.16 fixed point, taken from the frame-duration time base: 1/25 gives 25 ×
    // 65536 = 1638400; a non-positive numerator gives 0.
    const uint32_t fps = tb.num > 0 ? static_cast<uint32_t>(int64_t(tb.den) * 65536 / tb.num) : 0;
    avio_wb32(pb, fps);
    avio_wb32(pb, fps);
    // Only a 160x112 video is described at that size; any other is written as 320x240.
    const bool small = video->width == 160 && video->height == 112;
    avio_wb16(pb, small ? 160 : 320);
    avio_wb16(pb, small ? 112 : 240);
    avio_wb32(pb, 0x00010001);
}

void mov_write_kddi_tags(const MuxContext& s)
{
    AVIOContext* pb = s.pb;
    if (!s.title.empty() || !s.author.empty() || !s.copyright.empty() || !s.comment.empty()) {
        const size_t texts = s.title.size() + s.author.size() + s.copyright.size() + s.comment.size();
        // 76 covers the fixed bytes: 28 for the size, type, "prop", the 12-byte tail and a zero
        // word, 36 for the four items' 9-byte overheads and 12 for "vrsn"; the texts add their
        // lengths.
        avio_wb32(pb, static_cast<uint32_t>(76 + texts));
        PutTag(pb, "uuid");
        PutTag(pb, "prop");
        avio_write(pb, kKddiUuidTail, sizeof kKddiUuidTail);
        avio_wb32(pb, 0);
        PutKddiItem(pb, "titl", s.title);
        PutKddiItem(pb, "athr", s.author);
        PutKddiItem(pb, "rght", s.copyright);
        PutKddiItem(pb, "memo", s.comment);
        avio_wb32(pb, 12);
        PutTag(pb, "vrsn");
        avio_wb32(pb, 0x037C5375);
    }
    // The 44-byte "cpgd" box is written even when all four texts are empty.
    avio_wb32(pb, 44);
    PutTag(pb, "uuid");
    PutTag(pb, "cpgd");
    avio_write(pb, kKddiUuidTail, sizeof kKddiUuidTail);
    PutZeros(pb, 20);
}

} // namespace mvx
