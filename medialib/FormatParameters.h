// Parameters handed to an input's header reader at open. libavformat's own
// inputs ignore them; the DVD title-set input reads its fields. All zero
// means "no parameters" (what the queue's probe passes).
#pragma once

#include <cstdint>

namespace mvx {

struct FormatParameters {
    // The library's own field: open the stream paused (network inputs).
    int initialPause = 0;

    // DVD title-set fields, in the order the player fills them.
    int32_t ifo_pgc = 0;
    int32_t ifo_angle = 0;
    int32_t ifo_track = 0;
    int32_t ifo_subtitle = 0;
    int32_t ifo_audio_format = 0;
    int32_t ifo_sub_offset = 0;
    int32_t ifo_sub_color = 0;
    int32_t ifo_use_aspi = 0;
    int32_t ifo_downsampling = 0;
    int32_t ifo_out_frame_rate = 0;
    int32_t ifo_detect_24hz = 0;
    int32_t ifo_force_24hz = 0;
    double ifo_volume = 0.0;
    int32_t ifo_idct = 0;
    int32_t ifo_lum_filter = 0;
    int32_t ifo_lum_gain = 0;
    int32_t ifo_lum_offset = 0;
    int32_t ifo_av_synch = 0;
    int32_t ifo_deinterlace = 0;
    int32_t ifo_dolby = 0;
    int32_t ifo_save_buffer = 0;
    int32_t ifo_save_buffer_loc = 0;
    char ifo_ac3_filename[260] = {};
};

} // namespace mvx
