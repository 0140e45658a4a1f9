// One video stream of a probed file.
#pragma once

#include <wx/string.h>

#include <vector>

struct _VideoStreamInfo {
    wxString codec;         // decoder name, codec name or tag; " (hq)", pixel format
    int width = 0;
    int height = 0;
    float frameRate = 0.f;  // 0 when the width is unknown
    int bitRate = 0;        // bits per second
};

using VideoStreamInfoArray = std::vector<_VideoStreamInfo>;
