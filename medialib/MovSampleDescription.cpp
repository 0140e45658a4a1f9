/*
 * Writes "stsd" with a single sample entry chosen by the track's codec type, and the "esds"
 * descriptor chain used by MPEG-4 and AAC. Each entry starts with a zero size word and a numeric
 * tag. It is closed with EndBox at its start, so its size covers the codec-specific child box
 * appended at its end.
 */
#include "medialib/MovSampleDescription.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "medialib/MovBoxIO.h"
#include "medialib/MovCodecTags.h"
#include "medialib/MovOutputFormat.h"
#include "medialib/MuxContext.h"

namespace mvx {
namespace {

void PutTagValue(AVIOContext* pb, uint32_t tag)
{
    avio_wb32(pb, tag);
}

// The H.264 decoder configuration: the wrapper's global header is the tail of
// the record behind version, profile, compatibility, level and length size.
void PutAvcC(AVIOContext* pb, const MOVIndex& track)
{
    const int64_t pos = BeginBox(pb, "avcC");
    const std::vector<uint8_t>& vos = track.vosData;
    // A first byte of 1 is taken as the record's version, meaning the data is already a full
    // record and is copied as it is.
    if (!vos.empty() && vos[0] == 1) {
        // Already a whole decoder configuration record (a copied stream).
        avio_write(pb, vos.data(), static_cast<int>(vos.size()));
    } else {
        avio_w8(pb, 1);
        // Bytes 4 to 6 of the global header supply profile, compatibility and level, or 0 when the
        // header is shorter.
        avio_w8(pb, vos.size() > 4 ? vos[4] : 0);
        avio_w8(pb, vos.size() > 5 ? vos[5] : 0);
        avio_w8(pb, vos.size() > 6 ? vos[6] : 0);
        // 0xFF holds six reserved one-bits and a NAL length size of 4 bytes, matching the
        // length-prefixed units in the packets.
        avio_w8(pb, 0xFF);
        avio_write(pb, vos.data(), static_cast<int>(vos.size()));
    }
    EndBox(pb, pos);
}

void PutVideoEntry(AVIOContext* pb, const MOVIndex& track)
{
    const AVCodecParameters* par = track.enc->par.get();
    // The size word is written by hand because the entry type is a numeric tag; EndBox patches it
    // at pos.
    const int64_t pos = avio_tell(pb);
    avio_wb32(pb, 0);
    PutTagValue(pb, track.tag);
    PutZeros(pb, 6);
    avio_wb16(pb, 1);                 // data-reference index
    avio_wb16(pb, 0);                 // version
    avio_wb16(pb, 0);                 // revision
    PutTag(pb, "FFMP");
    if (par->codec_id == AV_CODEC_ID_RAWVIDEO) {
        avio_wb32(pb, 0);
        avio_wb32(pb, 0x400);
    } else {
        avio_wb32(pb, 0x200);
        avio_wb32(pb, 0x200);
    }
    avio_wb16(pb, par->width);
    avio_wb16(pb, par->height);
    avio_wb32(pb, 0x00480000);        // 72 dpi
    avio_wb32(pb, 0x00480000);
    avio_wb32(pb, 0);                 // data size
    avio_wb16(pb, 1);                 // frame count
    char name[32] = {};
    const char* codecName = avcodec_get_name(par->codec_id);
    // A length-prefixed name padded to 32 bytes, with at most 31 characters after the length byte.
    // For example, "h264" gives a length byte of 4 followed by 27 zero bytes after the name.
    const size_t len = std::min<size_t>(std::strlen(codecName), 31);
    name[0] = static_cast<char>(len);
    std::memcpy(name + 1, codecName, len);
    avio_write(pb, reinterpret_cast<const unsigned char*>(name), 32);
    avio_wb16(pb, 24);                // depth
    avio_wb16(pb, 0xFFFF);            // colour table -1

    switch (par->codec_id) {
    case AV_CODEC_ID_MPEG4:
        mov_write_esds_tag(pb, track);
        break;
    case AV_CODEC_ID_H263:
        // 15 = 8 header bytes, the vendor tag and three one-byte fields.
        avio_wb32(pb, 15);
        PutTag(pb, "d263");
        PutTag(pb, "FFMP");
        avio_w8(pb, 0);               // decoder version
        avio_w8(pb, 10);              // level
        avio_w8(pb, 0);               // profile
        break;
    case AV_CODEC_ID_SVQ3:
        avio_wb32(pb, 21);
        PutTag(pb, "SMI ");
        PutTag(pb, "SEQH");
        avio_wb32(pb, 5);
        avio_wb32(pb, 0xE2C0211D);
        avio_wb32(pb, 0xC0000000);
        avio_w8(pb, 0);
        break;
    case AV_CODEC_ID_H264:
        PutAvcC(pb, track);
        break;
    default:
        break;
    }
    EndBox(pb, pos);
}

void PutWave(AVIOContext* pb, const MOVIndex& track)
{
    const int64_t pos = BeginBox(pb, "wave");
    // Inside "wave": "frma" naming the format, an empty "mp4a", the "esds", a 12-byte "srcq", and
    // an 8-byte box of type 0 that ends the list.
    avio_wb32(pb, 12);
    PutTag(pb, "frma");
    PutTag(pb, "mp4a");
    avio_wb32(pb, 12);
    PutTag(pb, "mp4a");
    avio_wb32(pb, 0);
    mov_write_esds_tag(pb, track);
    avio_wb32(pb, 12);
    PutTag(pb, "srcq");
    avio_wb32(pb, 64);
    avio_wb32(pb, 8);
    avio_wb32(pb, 0);
    EndBox(pb, pos);
}

void PutAudioEntry(AVIOContext* pb, const MOVIndex& track)
{
    const AVCodecParameters* par = track.enc->par.get();
    const bool aac = par->codec_id == AV_CODEC_ID_AAC;
    // Only MODE_MOV with AAC gets version 1, with its extra fields and "wave" box. Every other AAC
    // entry carries "esds" directly.
    const bool version1 = track.mode == MODE_MOV && aac;
    const int64_t pos = avio_tell(pb);
    avio_wb32(pb, 0);
    PutTagValue(pb, track.tag);
    PutZeros(pb, 6);
    avio_wb16(pb, 1);                 // data-reference index
    avio_wb16(pb, version1 ? 1 : 0);
    avio_wb16(pb, 0);                 // revision
    avio_wb32(pb, 0);                 // vendor
    avio_wb16(pb, par->ch_layout.nb_channels);
    avio_wb16(pb, 16);                // sample size
    // 0xFFFE, which is -2 as a signed 16-bit value, for AAC and MP3; 0 for everything else.
    avio_wb16(pb, aac || par->codec_id == AV_CODEC_ID_MP3 ? 0xFFFE : 0);
    avio_wb16(pb, 0);                 // packet size
    // The rate in 16.16 fixed point, so 44100 becomes 0xAC440000.
    avio_wb32(pb, static_cast<uint32_t>(track.timescale) << 16);
    if (version1) {
        // The four 32-bit fields of version 1, the first being the codec's frame size.
        avio_wb32(pb, par->frame_size);
        avio_wb32(pb, 1536);
        avio_wb32(pb, 2);
        avio_wb32(pb, 2);
        PutWave(pb, track);
    } else if (aac) {
        mov_write_esds_tag(pb, track);
    } else if (par->codec_id == AV_CODEC_ID_AMR_NB) {
        // 17 = 8 header bytes, the vendor tag, the version, a 16-bit mode set and two one-byte
        // fields.
        avio_wb32(pb, 17);
        PutTag(pb, "damr");
        PutTag(pb, "appl");
        avio_w8(pb, 1);               // decoder version
        avio_wb16(pb, 0x0080);        // mode set
        avio_w8(pb, 0);               // mode change period
        avio_w8(pb, 1);               // frames per sample
    }
    EndBox(pb, pos);
}

} // namespace

void mov_write_esds_tag(AVIOContext* pb, const MOVIndex& track)
{
    const AVCodecParameters* par = track.enc->par.get();
    const unsigned vos = static_cast<unsigned>(track.vosLen);
    // Descriptor sizes are computed before writing because each header carries its body length.
    // The decoder-specific part is left out when there is no data.
    const unsigned dsi = vos ? DescriptorHeaderSize(vos) + vos : 0;
    // 13 = object type, stream type, a 3-byte buffer size and two 32-bit bit rates.
    const unsigned dcdLen = 13 + dsi;
    const unsigned slLen = 1;
    // 3 = a 16-bit ES ID and one flag byte, followed by the nested decoder-config and SL
    // descriptors with their headers.
    const unsigned esLen = 3 + DescriptorHeaderSize(dcdLen) + dcdLen + DescriptorHeaderSize(slLen) + slLen;

    const int64_t pos = BeginBox(pb, "esds");
    avio_wb32(pb, 0);                 // version and flags

    PutDescriptor(pb, 0x03, esLen);
    avio_wb16(pb, track.trackID);
    avio_w8(pb, 0);

    PutDescriptor(pb, 0x04, dcdLen);
    avio_w8(pb, MovObjectType(par->codec_id));
    // The stream type is shifted left by two with the reserved bit set, so audio (5) gives 0x15
    // and visual (4) gives 0x11.
    avio_w8(pb, par->codec_type == AVMEDIA_TYPE_AUDIO ? 0x15 : 0x11);
    // rc_buffer_size is in bits and is written in bytes across 24 bits. For example, 1835008 bits
    // is 229376 bytes (0x038000), written as 0x03 then 0x8000; anything above 24 bits is lost.
    const int buffer = track.enc->rc_buffer_size / 8;
    avio_w8(pb, (buffer >> 16) & 0xFF);
    avio_wb16(pb, buffer & 0xFFFF);
    // The same value serves as both maximum and average bit rate.
    avio_wb32(pb, track.bit_rate);
    avio_wb32(pb, track.bit_rate);
    if (vos) {
        PutDescriptor(pb, 0x05, vos);
        avio_write(pb, track.vosData.data(), static_cast<int>(vos));
    }

    PutDescriptor(pb, 0x06, slLen);
    // Predefined SL configuration 2.
    avio_w8(pb, 0x02);
    EndBox(pb, pos);
}

void mov_write_stsd_tag(AVIOContext* pb, const MOVIndex& track)
{
    const int64_t pos = BeginBox(pb, "stsd");
    avio_wb32(pb, 0);                 // version and flags
    avio_wb32(pb, 1);                 // entries
    if (track.enc->par->codec_type == AVMEDIA_TYPE_VIDEO)
        PutVideoEntry(pb, track);
    else if (track.enc->par->codec_type == AVMEDIA_TYPE_AUDIO)
        PutAudioEntry(pb, track);
    EndBox(pb, pos);
}

} // namespace mvx
