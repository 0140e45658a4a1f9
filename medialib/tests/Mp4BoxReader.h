// A small reader of ISO/QuickTime box trees, for checking written files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mvx::test {

struct Mp4Box {
    std::string type;       // four characters
    uint64_t offset = 0;    // of the box header
    uint64_t size = 0;      // whole box, as declared (0 = to the end of the file)
    uint64_t header = 8;    // 16 for a 64-bit size
    std::string payload;    // bytes behind the header (and behind a full box's or entry's fixed fields for containers)
    std::vector<Mp4Box> children;

    const Mp4Box* Find(const std::string& path) const;  // "moov/trak/mdia", first match per step
    std::vector<const Mp4Box*> All(const std::string& type) const;  // direct children of that type
    std::vector<std::string> ChildTypes() const;
};

// Reads the boxes of `data` from the top level down through the known
// containers; false when a size does not fit its parent.
bool ReadMp4Boxes(const std::string& data, Mp4Box& root);

uint32_t BE32(const std::string& s, size_t at);
uint16_t BE16(const std::string& s, size_t at);
uint64_t BE64(const std::string& s, size_t at);

} // namespace mvx::test
