// Checks shared by the writer tests: the sample tables of a written track
// against the packets that went in, and libavformat's reading of the file.
#pragma once

#include <string>
#include <vector>

#include "Mp4BoxReader.h"
#include "WriterFixtures.h"

namespace mvx::test {

// stts, stsz, stsc, stco/co64 and stss of `trak` describe exactly the packets
// of `s` as found in `file`; `sampleDuration` is the expected stts delta.
void ExpectTablesMatch(const std::string& file, const Mp4Box& trak, const EncodedStream& s,
                       unsigned sampleDuration, unsigned samplesPerPacket = 1);

// libavformat opens the file, returns every stream's bytes unchanged, decodes
// every packet, and gives each sample `durations[i]` (in its own time base;
// 0 skips the per-packet check).
void ExpectReadsBack(const std::string& path, const std::vector<const EncodedStream*>& streams,
                     const std::vector<int64_t>& durations);

// Reads and parses a written file.
Mp4Box ParseFile(const std::string& path, std::string* data = nullptr);

} // namespace mvx::test
