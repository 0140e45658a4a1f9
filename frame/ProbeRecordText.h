// The probe record as lines of text, for a probe made in another process:
// the probe program writes it to its standard output and the queue reads it
// back. Numbers are written in the C locale's way whatever the reader's
// locale, a frame rate by its exact bits, and codec texts as UTF-8 with
// control characters and "%" written as "%XX".
//
// Threads: any thread.
#pragma once

#include "frame/_QVOFileInfo.h"

#include <string>

namespace mvx {

// The record of a probe that opened the file (`opened`) or not; ends with
// the line "end".
std::string ProbeRecordToText(bool opened, const _QVOFileInfo& info);

// Reads what ProbeRecordToText wrote into `opened` and `info` (its path is
// left alone). False when the text is cut short or not such a record.
bool ProbeRecordFromText(const std::string& text, bool& opened, _QVOFileInfo& info);

} // namespace mvx
