// The format parameters with which a DVD title set reads at its own frame
// rate (25 for a PAL title set, 30000/1001 for an NTSC one: the video
// standard its IFO file names, or its backup copy where the IFO file is
// empty or no file) and its sound at its own sample rate. The
// engine and the queue's probe open title sets with them, so a conversion
// keeps every picture and the file information shows the title's rates;
// the player keeps its own DVD settings.
//
// Threads: any thread.
#pragma once

#include "medialib/FormatParameters.h"

#include <string>

namespace mvx {

// The parameters to open `path` with: for a title set's IFO file the DVD
// fields above; for any other file (and an IFO file whose standard cannot
// be read) all zero, which is what opening without parameters means.
FormatParameters OwnRateParameters(const std::string& path);

} // namespace mvx
