// The text of the file-information window for one probed file: where it is,
// its duration and bit rate, and one block per video, audio and data stream.
// Each piece is one line, ending in its own line feed.
//
// Threads: GUI thread (reads the language tables).
#pragma once

#include "frame/_QVOFileInfo.h"

#include <wx/arrstr.h>

namespace mvx {

wxArrayString FileInfoPieces(const _QVOFileInfo& probe);

} // namespace mvx
