/*
 * Writes the "trak" box for one track: a track header, an edit list when needed, and a media box
 * holding the media header, the handler, and the media information with its sample table.
 * Fixed-size boxes write their sizes as constants. Boxes of varying size are bracketed by BeginBox
 * and EndBox on the position it returns. Track-header and edit durations are converted from the
 * track's own time scale to the 90000-unit movie scale, while the media header and edit media
 * times stay in track units.
 */
#include "medialib/MovTrackBox.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/mathematics.h>
}

#include "medialib/MovBoxIO.h"
#include "medialib/MovMetadataBoxes.h"
#include "medialib/MovSampleTable.h"
#include "medialib/MuxContext.h"

namespace mvx {
namespace {

// The movie time scale of the track-header duration and the edit durations.
constexpr int kMovieTimescale = 90000;

bool IsVideo(const MOVIndex& t) { return t.enc->par->codec_type == AVMEDIA_TYPE_VIDEO; }
bool IsAudio(const MOVIndex& t) { return t.enc->par->codec_type == AVMEDIA_TYPE_AUDIO; }

int64_t ToMovie(int64_t trackUnits, const MOVIndex& t)
{
    // Rounds up so a converted duration never falls short: 44101 units at scale 44100 gives
    // 90002.04, written as 90003.
    return av_rescale_rnd(trackUnits, kMovieTimescale, t.timescale, AV_ROUND_UP);
}

uint32_t MovieDuration(const MOVIndex& t) { return static_cast<uint32_t>(mov_presentation_duration(t)); }

void PutMatrix(AVIOContext* pb)
{
    // The identity matrix: 1.0 in 16.16 fixed point for the scale terms, and 1.0 in 2.30 for the
    // last term.
    const uint32_t m[9] = {0x00010000, 0, 0, 0, 0x00010000, 0, 0, 0, 0x40000000};
    for (uint32_t v : m)
        avio_wb32(pb, v);
}

void PutTkhd(AVIOContext* pb, const MOVIndex& t)
{
    // 8-byte header plus 84 bytes of fields, including the 36-byte matrix.
    avio_wb32(pb, 92);
    PutTag(pb, "tkhd");
    avio_wb32(pb, 15);                // version 0, flags 15
    avio_wb32(pb, static_cast<uint32_t>(t.time));
    avio_wb32(pb, static_cast<uint32_t>(t.time));
    avio_wb32(pb, t.trackID);
    avio_wb32(pb, 0);
    avio_wb32(pb, MovieDuration(t));
    avio_wb32(pb, 0);
    avio_wb32(pb, 0);
    avio_wb16(pb, 0);                 // layer
    avio_wb16(pb, 0);                 // alternate group
    // Volume 1.0 in 8.8 fixed point for sound, zero for other tracks.
    avio_wb16(pb, IsAudio(t) ? 0x0100 : 0);
    avio_wb16(pb, 0);
    PutMatrix(pb);
    if (IsVideo(t)) {
        const AVCodecParameters* par = t.enc->par.get();
        const AVRational sar = par->sample_aspect_ratio;
        // 16.16 fixed point, widened by the sample aspect ratio outside ipod mode: 720 wide at 8/9
        // gives 640 << 16.
        int64_t width = int64_t(par->width) * 0x10000;
        if (t.mode != MODE_IPOD && sar.num > 0 && sar.den > 0)
            width = av_rescale(width, sar.num, sar.den);
        avio_wb32(pb, static_cast<uint32_t>(width));
        avio_wb32(pb, static_cast<uint32_t>(par->height) * 0x10000);
    } else {
        avio_wb32(pb, 0);
        avio_wb32(pb, 0);
    }
}

// One edit plays the media from its first sample to be shown; a late track
// has an empty edit before it.
void PutEdts(AVIOContext* pb, const MOVIndex& t)
{
    const bool late = t.startOffset > 0;
    const int entries = late ? 2 : 1;
    // The edts header (8), the elst header with version and count (16), and 12 per entry: 48 bytes
    // with two entries.
    avio_wb32(pb, 8 + 16 + 12 * entries);
    PutTag(pb, "edts");
    avio_wb32(pb, 16 + 12 * entries);
    PutTag(pb, "elst");
    avio_wb32(pb, 0);
    avio_wb32(pb, entries);
    if (late) {
        // The empty edit lasts as long as the late start, in movie units.
        avio_wb32(pb, static_cast<uint32_t>(ToMovie(t.startOffset, t)));
        avio_wb32(pb, 0xFFFFFFFF);    // media time -1: nothing plays
        avio_wb32(pb, 0x00010000);
    }
    // The offset is far from the type's ends (the movie box checks it).
    const int64_t skipped = late ? 0 : -t.startOffset;
    // With startOffset -1024, the edit starts at media time 1024 and lasts trackDuration minus
    // 1024 units, converted to movie units; the media time itself stays in track units.
    avio_wb32(pb, static_cast<uint32_t>(ToMovie(t.trackDuration - skipped, t)));
    avio_wb32(pb, static_cast<uint32_t>(skipped));
    // Playback rate 1.0 in 16.16.
    avio_wb32(pb, 0x00010000);
}

// A handler box. Mode mov names the handler in QuickTime's counted form; the
// other modes end the name with a zero byte as ISO files do.
void PutHdlr(AVIOContext* pb, int mode, const char* component, const char* type, const char* name)
{
    const int64_t pos = BeginBox(pb, "hdlr");
    avio_wb32(pb, 0);
    if (component)
        PutTag(pb, component);
    else
        avio_wb32(pb, 0);
    PutTag(pb, type);
    // Twelve bytes of zeros that fill the fields between the handler type and the name.
    PutZeros(pb, 12);
    const int len = static_cast<int>(std::strlen(name));
    if (mode == MODE_MOV) {
        avio_w8(pb, len);
        avio_write(pb, reinterpret_cast<const unsigned char*>(name), len);
    } else {
        avio_write(pb, reinterpret_cast<const unsigned char*>(name), len);
        avio_w8(pb, 0);
    }
    EndBox(pb, pos);
}

void PutMdhd(AVIOContext* pb, const MOVIndex& t)
{
    // 8-byte header, version and flags, four 32-bit fields, and two 16-bit fields.
    avio_wb32(pb, 32);
    PutTag(pb, "mdhd");
    avio_wb32(pb, 0);
    avio_wb32(pb, static_cast<uint32_t>(t.time));
    avio_wb32(pb, static_cast<uint32_t>(t.time));
    avio_wb32(pb, t.timescale);
    // Unlike tkhd, the duration here is in the track's own time scale and is not converted.
    avio_wb32(pb, static_cast<uint32_t>(t.trackDuration));
    avio_wb16(pb, 0);                 // language
    avio_wb16(pb, 0);                 // quality
}

void PutDinf(AVIOContext* pb)
{
    // dinf wraps one dref (28 bytes), which holds one 12-byte "url " entry.
    avio_wb32(pb, 36);
    PutTag(pb, "dinf");
    avio_wb32(pb, 28);
    PutTag(pb, "dref");
    avio_wb32(pb, 0);
    avio_wb32(pb, 1);
    avio_wb32(pb, 12);
    PutTag(pb, "url ");
    avio_wb32(pb, 1);                 // self-contained
}

void PutMinf(AVIOContext* pb, const MOVContext& mov, const MOVIndex& t)
{
    const int64_t pos = BeginBox(pb, "minf");
    if (IsVideo(t)) {
        // vmhd with flags 1 and a zero graphics mode and colour.
        avio_wb32(pb, 20);
        PutTag(pb, "vmhd");
        avio_wb32(pb, 1);
        PutZeros(pb, 8);
    } else {
        // smhd with zero balance.
        avio_wb32(pb, 16);
        PutTag(pb, "smhd");
        avio_wb32(pb, 0);
        avio_wb32(pb, 0);
    }
    // Only mode mov adds a data handler inside minf.
    if (t.mode == MODE_MOV)
        PutHdlr(pb, t.mode, "dhlr", "url ", "DataHandler");
    PutDinf(pb);
    // limit32 is passed on so the sample table can switch to 64-bit chunk offsets.
    mov_write_stbl_tag(pb, t, mov.limit32);
    EndBox(pb, pos);
}

void PutMdia(AVIOContext* pb, const MOVContext& mov, const MOVIndex& t)
{
    const int64_t pos = BeginBox(pb, "mdia");
    PutMdhd(pb, t);
    const bool video = IsVideo(t);
    PutHdlr(pb, t.mode, t.mode == MODE_MOV ? "mhlr" : nullptr, video ? "vide" : "soun",
            video ? "VideoHandler" : "SoundHandler");
    PutMinf(pb, mov, t);
    EndBox(pb, pos);
}

} // namespace

int64_t mov_presentation_duration(const MOVIndex& t)
{
    // Both branches add the offset to the duration. A late start lengthens it; a negative offset
    // removes skipped samples. For example, -1024 with 44100 units at scale 44100 gives 43076,
    // which converts to 87911, and any negative sum clamps to zero.
    const int64_t units = t.startOffset > 0 ? t.startOffset + t.trackDuration
                                            : t.trackDuration + t.startOffset;
    return ToMovie(std::max<int64_t>(units, 0), t);
}

void mov_write_trak_tag(AVIOContext* pb, const MOVContext& mov, const MOVIndex& track)
{
    const int64_t pos = BeginBox(pb, "trak");
    PutTkhd(pb, track);
    if (track.mode == MODE_PSP || track.startOffset != 0)
        PutEdts(pb, track);
    PutMdia(pb, mov, track);
    // The PSP box follows the media box inside the track.
    if (track.mode == MODE_PSP)
        mov_write_psp_trak_tag(pb);
    EndBox(pb, pos);
}

} // namespace mvx
