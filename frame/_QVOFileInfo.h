// The probe record of a media file: its duration split up, its bit rate and
// its streams in stream order (the arrays own copies of their records).
#pragma once

#include "frame/_AudioStreamInfo.h"
#include "frame/_DataStreamInfo.h"
#include "frame/_VideoStreamInfo.h"

#include <wx/string.h>

struct _QVOFileInfo {
    wxString path;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int microseconds = 0;  // the part below one second
    int bitRate = 0;       // bits per second; -1 when the media library reports 0
    VideoStreamInfoArray videoStreams;
    AudioStreamInfoArray audioStreams;
    DataStreamInfoArray dataStreams;
};
