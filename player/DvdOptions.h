// The options the player hands to the DVD title-set input at every open,
// through the format parameters of the media layer.
#pragma once

#include "medialib/FormatParameters.h"

#include <string>

namespace mvx::player {

struct DvdOptions {
    int pgc = 0;
    int angle = 1;
    int track = 0;
    int subtitle = -1;
    int audioFormat = 0;
    int subOffset = 0;
    int subColor = 1;
    int useAspi = 1;
    int downsampling = 4;
    int outFrameRate = 3;
    // Whether outFrameRate was asked for. Until it is, a title set plays at
    // its own frame rate (25 fps for PAL, 29.97 for NTSC), as it converts;
    // outFrameRate serves where its IFO file does not tell.
    bool outFrameRateAsked = false;
    int detect24hz = 1;
    int force24hz = 0;
    double volume = 3.0;
    int idct = 1;
    int lumFilter = 0;
    int lumGain = 128;
    int lumOffset = 0;
    int avSynch = 0;
    int deinterlace = 3;
    int dolby = 1;
    int saveBuffer = 10;
    int saveBufferLoc = 0;
    // "ffplay" and the back end's path; empty when none was given.
    char ac3Filename[1024] = {};

    // Stores "ffplay" followed by `path`, cut to fit; null leaves it as is.
    void SetBackEndPath(const char* path);

    // Fills the DVD fields of `params` for opening `path` (the
    // initial-pause flag is set too). The back-end path goes along only when
    // it fits the input's field; false (the field left empty) when it does
    // not.
    bool FillFormatParameters(FormatParameters& params, const std::string& path = {}) const;
};

} // namespace mvx::player
