/*
 * Copies the player's DVD options into the media layer's format parameters, letting a title set's
 * own frame rate win unless one was asked for.
 */
#include "player/DvdOptions.h"

#include "medialib/TitleSetRates.h"

#include <cstdio>
#include <cstring>

namespace mvx::player {

void DvdOptions::SetBackEndPath(const char* path)
{
    // snprintf cuts the result to the buffer and always ends it with a zero.
    if (path)
        std::snprintf(ac3Filename, sizeof ac3Filename, "ffplay%s", path);
}

bool DvdOptions::FillFormatParameters(FormatParameters& p, const std::string& path) const
{
    p.initialPause = 1;
    p.ifo_pgc = pgc;
    p.ifo_angle = angle;
    p.ifo_track = track;
    p.ifo_subtitle = subtitle;
    p.ifo_audio_format = audioFormat;
    p.ifo_sub_offset = subOffset;
    p.ifo_sub_color = subColor;
    p.ifo_use_aspi = useAspi;
    p.ifo_downsampling = downsampling;
    p.ifo_out_frame_rate = outFrameRate;
    // A zero rate from the title set's own parameters means it tells none, so outFrameRate stays.
    if (!outFrameRateAsked) {
        const FormatParameters own = OwnRateParameters(path);
        if (own.ifo_out_frame_rate != 0)
            p.ifo_out_frame_rate = own.ifo_out_frame_rate;
    }
    p.ifo_detect_24hz = detect24hz;
    p.ifo_force_24hz = force24hz;
    p.ifo_volume = volume;
    p.ifo_idct = idct;
    p.ifo_lum_filter = lumFilter;
    p.ifo_lum_gain = lumGain;
    p.ifo_lum_offset = lumOffset;
    p.ifo_av_synch = avSynch;
    p.ifo_deinterlace = deinterlace;
    p.ifo_dolby = dolby;
    p.ifo_save_buffer = saveBuffer;
    p.ifo_save_buffer_loc = saveBufferLoc;
    // Cleared first, so a name too long to fit leaves the field empty rather than partly copied.
    std::memset(p.ifo_ac3_filename, 0, sizeof p.ifo_ac3_filename);
    // strnlen bounds the scan to the buffer even without a terminator.
    const size_t len = strnlen(ac3Filename, sizeof ac3Filename);
    if (len >= sizeof p.ifo_ac3_filename)
        return false;
    std::memcpy(p.ifo_ac3_filename, ac3Filename, len);
    return true;
}

} // namespace mvx::player
