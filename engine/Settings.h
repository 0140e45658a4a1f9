// Everything one engine run is asked to do, read from its command line.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <libavutil/rational.h>
}

namespace mvx::engine {

// A codec option set through the media library's option system; `option`
// is the engine's own name, reported when the codec has no such setting.
struct CodecOption {
    std::string option;
    std::string avName;
    std::string value;
};

struct VideoSettings {
    bool enabled = true;
    std::string codec;          // empty: the format's default
    int width = 0, height = 0;  // 0: the source's size (after cropping)
    int64_t bitRate = -1;       // -1: the source's
    int64_t maxRate = 0, minRate = 0, bufSize = 0, tolerance = 0;
    AVRational frameRate{0, 0};  // 0: the source's
    AVRational aspect{0, 0};     // display aspect; 0: the source's
    std::string pixFmt;
    int cropTop = 0, cropBottom = 0, cropLeft = 0, cropRight = 0;
    int padTop = 0, padBottom = 0, padLeft = 0, padRight = 0;
    std::string padColour = "0x000000";
    bool deinterlace = false;
    double qscale = -1;
    int pass = 1;
    std::string passLogFile;
    int64_t maxFrames = -1;
    int topFieldFirst = -1;
    int vsync = -1;
    std::string intraMatrix, interMatrix, rcOverride, motionEstimation;
    std::vector<CodecOption> encoderOptions;
    std::vector<CodecOption> decoderOptions;
};

struct AudioSettings {
    bool enabled = true;
    std::string codec;
    int64_t bitRate = -1;  // -1: the source's
    int sampleRate = 0;    // 0: the source's
    int channels = 0;      // 0: the source's
    int async = 0;
};

struct Settings {
    std::string input;
    std::string target;
    std::string format;  // empty: from the target's extension
    bool overwrite = false;
    bool protocol = false;  // "-@": write time lines
    double start = 0;       // seconds from the start of the input
    double length = 0;      // 0: to the end
    double inputOffset = 0; // itsoffset
    int threads = 0;        // 0: as many as useful
    bool copyTimestamps = false;
    int verbosity = 0;
    bool benchmark = false, dumpPackets = false, hexDump = false, realTime = false;
    bool bitExact = false;
    bool id3v1 = false, id3v2 = false;
    std::string targetPreset;
    std::vector<std::pair<std::string, std::string>> metadata;
    VideoSettings video;
    AudioSettings audio;
};

} // namespace mvx::engine
