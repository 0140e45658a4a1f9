// State of one H.264 encoding run through libx264 (see X264Wrapper.h).
#pragma once

#include <cstdint>
#include <string>

extern "C" {
#include <x264.h>
}

namespace mvx {

// What the wrapper reports about the picture it coded last.
struct X264CodedFrame {
    int64_t pts = 0;
    int64_t dts = 0;
    int pict_type = 0;      // AV_PICTURE_TYPE_I, _P or _B; 0 before the first picture
    bool key_frame = false; // only IDR pictures are key frames
    int quality = 0;        // quantiser × FF_QP2LAMBDA
};

struct X264Context {
    x264_param_t params{};
    x264_t* enc = nullptr;
    x264_picture_t pic{};
    X264CodedFrame out_pic;

    // Settings AVCodecContext of FFmpeg 5.1 no longer carries; the caller
    // sets them before X264_init.
    int coder_type = 0;                         // 1 turns CABAC on
    std::string stats_file = "x264_2pass.log";  // multi-pass statistics
};

} // namespace mvx
