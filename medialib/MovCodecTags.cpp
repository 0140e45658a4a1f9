/*
 * Maps codec IDs to the writer's QuickTime sample-entry four-character codes and to MPEG-4 object
 * types. Each mapping is a small table searched linearly, and a codec absent from a table maps to
 * 0.
 */
#include "medialib/MovCodecTags.h"

#include "medialib/MovBoxIO.h"

namespace mvx {
namespace {

struct TagEntry {
    AVCodecID id;
    uint32_t tag;
};

// MakeTag packs the four characters big-endian, with the first character in the top byte, so the
// value written as a 32-bit big-endian word reads as the code.
const TagEntry kVideoTags[] = {
    {AV_CODEC_ID_SVQ1, MakeTag('S', 'V', 'Q', '1')},
    {AV_CODEC_ID_SVQ3, MakeTag('S', 'V', 'Q', '3')},
    {AV_CODEC_ID_MPEG4, MakeTag('m', 'p', '4', 'v')},
    {AV_CODEC_ID_H263, MakeTag('s', '2', '6', '3')},
    {AV_CODEC_ID_DVVIDEO, MakeTag('d', 'v', 'c', ' ')},
    {AV_CODEC_ID_H264, MakeTag('a', 'v', 'c', '1')},
};

const TagEntry kAudioTags[] = {
    {AV_CODEC_ID_PCM_MULAW, MakeTag('u', 'l', 'a', 'w')},
    {AV_CODEC_ID_PCM_ALAW, MakeTag('a', 'l', 'a', 'w')},
    {AV_CODEC_ID_ADPCM_IMA_QT, MakeTag('i', 'm', 'a', '4')},
    {AV_CODEC_ID_MACE3, MakeTag('M', 'A', 'C', '3')},
    {AV_CODEC_ID_MACE6, MakeTag('M', 'A', 'C', '6')},
    {AV_CODEC_ID_AAC, MakeTag('m', 'p', '4', 'a')},
    {AV_CODEC_ID_AMR_NB, MakeTag('s', 'a', 'm', 'r')},
    {AV_CODEC_ID_PCM_S16BE, MakeTag('t', 'w', 'o', 's')},
    {AV_CODEC_ID_PCM_S16LE, MakeTag('s', 'o', 'w', 't')},
    {AV_CODEC_ID_MP3, MakeTag('.', 'm', 'p', '3')},
};

// Codecs may share an object type, as MP2 and MP3 do here; the mapping goes only from codec to
// type.
const TagEntry kObjectTypes[] = {
    {AV_CODEC_ID_MPEG4, 0x20}, {AV_CODEC_ID_AAC, 0x40}, {AV_CODEC_ID_MPEG1VIDEO, 0x6A},
    {AV_CODEC_ID_MPEG2VIDEO, 0x60}, {AV_CODEC_ID_MP2, 0x6B}, {AV_CODEC_ID_MP3, 0x6B},
    {AV_CODEC_ID_H264, 0x21}, {AV_CODEC_ID_H263, 0xF2}, {AV_CODEC_ID_H261, 0xF3},
    {AV_CODEC_ID_MJPEG, 0x6C}, {AV_CODEC_ID_PCM_S16LE, 0xE0}, {AV_CODEC_ID_VORBIS, 0xE1},
    {AV_CODEC_ID_AC3, 0xE2}, {AV_CODEC_ID_PCM_ALAW, 0xE3}, {AV_CODEC_ID_PCM_MULAW, 0xE4},
    {AV_CODEC_ID_PCM_S16BE, 0xE6},
};

template <size_t N>
uint32_t Lookup(const TagEntry (&table)[N], AVCodecID id)
{
    for (const TagEntry& e : table)
        if (e.id == id)
            return e.tag;
    return 0;
}

} // namespace

uint32_t MovVideoTag(AVCodecID id) { return Lookup(kVideoTags, id); }
uint32_t MovAudioTag(AVCodecID id) { return Lookup(kAudioTags, id); }
int MovObjectType(AVCodecID id) { return static_cast<int>(Lookup(kObjectTypes, id)); }

} // namespace mvx
