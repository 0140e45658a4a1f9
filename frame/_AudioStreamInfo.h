// One audio stream of a probed file.
#pragma once

#include <wx/string.h>

#include <vector>

struct _AudioStreamInfo {
    wxString codec;      // decoder name, codec name or "0x%04x" tag
    int channels = 0;
    int bitRate = 0;     // bits per second (computed for PCM)
    int sampleRate = 0;  // Hz
};

using AudioStreamInfoArray = std::vector<_AudioStreamInfo>;
