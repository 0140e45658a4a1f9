// One data stream of a probed file.
#pragma once

#include <wx/string.h>

#include <vector>

struct _DataStreamInfo {
    wxString codec;
    int bitRate = 0;  // bits per second
};

using DataStreamInfoArray = std::vector<_DataStreamInfo>;
