// The eight output formats of the MP4-family writer. They share one writer
// and differ only by mode.
#pragma once

#include <string>
#include <vector>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace mvx {

enum MovMode {
    MODE_MP4 = 0,
    MODE_MOV = 1,
    MODE_3GP = 2,
    MODE_PSP = 3,
    MODE_3G2 = 4,
    MODE_KDDI = 5,
    MODE_DOCOMO = 6,
    MODE_IPOD = 15,
};

struct MovOutputFormat {
    const char* name;
    const char* long_name;
    const char* mime_type;   // nullptr when none
    const char* extensions;
    AVCodecID audio_codec;
    AVCodecID video_codec;
    int mode;
};

// Registers the eight formats once per process; later calls do nothing.
// Returns 0.
int movenc_init();

// The registered formats in registration order (empty before movenc_init).
const std::vector<const MovOutputFormat*>& MovOutputFormats();

// The registered format of that name, or nullptr.
const MovOutputFormat* FindMovOutputFormat(const std::string& name);

// The mode a format name stands for; a name not in the table gives MODE_MP4.
int MovModeFromName(const std::string& name);

} // namespace mvx
