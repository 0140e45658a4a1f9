// Test helper: a DVD title set made at test time. The fixture generator
// writes PAL MPEG-2 program streams, the built engine turns them into DVD
// program streams, and dvdauthor builds from them one title set with two
// program chains: the first plays the 4-second clip (AC-3 sound) in three
// cells, the second a 2-second clip (MP2 sound) in one. A second title set
// on the same disc starts with 2 seconds of picture without sound (a cell of
// its own) before the 4-second clip: sound that starts late.
#pragma once

#include <string>
#include <vector>

namespace mvx::test {

struct DvdTitleSet {
    std::string folder;  // the VIDEO_TS folder
    std::string ifo;     // <folder>/VTS_01_0.IFO
    std::string vob;     // <folder>/VTS_01_1.VOB
    std::string lateSoundIfo;  // <folder>/VTS_02_0.IFO
};

// Builds the title set under `dir`; false (with the reason on the standard
// error stream) when a step fails.
bool MakeDvdTitleSet(const std::string& dir, DvdTitleSet& out);

// Builds under `dir` a title set of one chain that plays a 4-second clip
// with the generator's sync marks (a white picture and a loud burst at every
// whole second) in three cells (cut at 1 s and 2.5 s); `lateSoundIfo` stays
// empty.
bool MakeMarkedDvdTitleSet(const std::string& dir, DvdTitleSet& out);

// The picture of a one-chain title set: PAL (25 fps) or NTSC (29.97 fps),
// its size and display aspect ("4:3", "16:9").
struct DvdShape {
    bool ntsc = false;
    int width = 720, height = 576;
    const char* aspect = "4:3";
    double seconds = 1.0;
};

// Builds under `dir` a title set of one chain in one cell that plays a clip
// of the generator's test pattern (AC-3 sound at 48 kHz) of that shape;
// `lateSoundIfo` stays empty.
bool MakeShapedDvdTitleSet(const std::string& dir, const DvdShape& shape, DvdTitleSet& out);

// Builds under `dir` a small title set, quick to convert: two chains of
// 352x288 pictures, the first a 2-second clip (AC-3 sound) in three cells
// (cut at 0.6 s and 1.2 s), the second a 1-second clip (MP2 sound).
bool MakeSmallDvdTitleSet(const std::string& dir, DvdTitleSet& out);

// The bundle's executable folder, where libDiscAccessHelper.so is built.
std::string BundleExecutableDir();

// Runs a program with `args` (and "NAME=value" entries added to the
// environment), its output discarded; true when it exits with status 0.
bool RunQuiet(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

} // namespace mvx::test
