// Chooses the input format for a file: every candidate is scored and the
// highest score wins. A format with a content probe scores what the probe
// returns; one without scores 50 when one entry of its comma-separated
// extension list equals the file name's extension (case-insensitive), else 0.
// Ties go to the candidate that comes first; a score of 0 never wins.
#pragma once

#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace mvx {

constexpr int kExtensionScore = 50;

// The text after the last '.' of the name's last path component; "" when
// that component has no '.'.
std::string FileNameExtension(const char* name);

// True when one entry of the comma-separated `list` equals `ext`, ignoring case.
bool ExtensionInList(const char* list, const std::string& ext);

int ScoreInputFormat(const AVInputFormat* format, const AVProbeData& probe);

// The best of `candidates` for `probe` (only those needing no file when
// `noFileOnly`); null when none scores above 0.
const AVInputFormat* ChooseInputFormat(const std::vector<const AVInputFormat*>& candidates,
                                       const AVProbeData& probe, bool noFileOnly);

} // namespace mvx
