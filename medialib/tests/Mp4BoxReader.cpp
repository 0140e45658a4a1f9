/*
 * Parses an MP4 or QuickTime byte buffer into a tree of Mp4Box values for the writer tests.
 * ReadMp4Boxes starts from a synthetic root of type "file", and Parse walks the boxes in order.
 * Parse descends into a box only when FixedFields knows it as a container and gives the number of
 * fixed-field bytes before its children. Find, All and ChildTypes then look up children by type,
 * and the BE helpers read big-endian numbers from payloads.
 */
#include "Mp4BoxReader.h"

#include <cstring>
#include <map>

namespace mvx::test {
namespace {

// Bytes of fixed fields before the child boxes of each container type.
const std::map<std::string, size_t>& Containers()
{
    // Visual sample entries skip 78 bytes and sound ones 28 before their children. stsd and dref
    // skip 8 for version, flags and entry count, and meta skips 4.
    static const std::map<std::string, size_t> m = {
        {"moov", 0}, {"trak", 0}, {"mdia", 0}, {"minf", 0}, {"stbl", 0}, {"dinf", 0},
        {"udta", 0}, {"edts", 0}, {"wave", 0}, {"ilst", 0}, {"meta", 4}, {"stsd", 8},
        {"dref", 8}, {"mp4v", 78}, {"avc1", 78}, {"s263", 78}, {"samr", 28}, {"sowt", 28},
        {"twos", 28},
        // Items of "ilst" hold a "data" box.
        {"\xA9nam", 0}, {"\xA9" "ART", 0}, {"\xA9wrt", 0}, {"\xA9" "alb", 0},
        {"\xA9" "day", 0}, {"\xA9too", 0}, {"\xA9" "cmt", 0}, {"\xA9gen", 0}, {"trkn", 0},
    };
    return m;
}

size_t FixedFields(const std::string& type, const std::string& body, const std::string& parent)
{
    // Fewer than 10 bytes counts as version 0, giving 28, so the version field is never read past
    // the body.
    if (type == "mp4a")  // version 1 sound entries carry 16 more bytes
        return body.size() >= 10 && BE16(body, 8) == 1 ? 44 : 28;
    // Inside "udta" the 0xA9 items are counted texts, not containers.
    if (parent == "udta" && type.size() == 4 && uint8_t(type[0]) == 0xA9)
        return std::string::npos;
    auto it = Containers().find(type);
    return it == Containers().end() ? std::string::npos : it->second;
}

bool Parse(const std::string& data, uint64_t begin, uint64_t end, Mp4Box& parent)
{
    uint64_t pos = begin;
    // The loop needs a full 8-byte header; the 16 bytes a 64-bit size needs are checked below.
    while (pos + 8 <= end) {
        Mp4Box box;
        box.offset = pos;
        box.size = BE32(data, pos);
        box.type = data.substr(pos + 4, 4);
        uint64_t total = box.size;
        // Size 1 means a 64-bit size follows the type, making the header 16 bytes.
        if (box.size == 1) {
            if (pos + 16 > end)
                return false;
            box.size = total = BE64(data, pos + 8);
            box.header = 16;
        } else if (box.size == 0) {
            // Size 0 means the box runs to the end of its parent; box.size stays 0 while total
            // covers the rest.
            total = end - pos;
        }
        // Rejects a size smaller than its own header, such as 4 with an 8-byte header, and any box
        // that would run past its parent.
        if (total < box.header || pos + total > end)
            return false;
        box.payload = data.substr(pos + box.header, total - box.header);
        const size_t fixed = FixedFields(box.type, box.payload, parent.type);
        // A container too short for its fixed fields is kept as a leaf rather than failing.
        if (fixed != std::string::npos && fixed <= box.payload.size()) {
            // A malformed box anywhere below makes the whole parse return false.
            if (!Parse(data, pos + box.header + fixed, pos + total, box))
                return false;
        }
        parent.children.push_back(std::move(box));
        pos += total;
    }
    // A few trailing bytes (fewer than a box header) are tolerated, as readers do.
    return true;
}

} // namespace

// The caller must supply at least four bytes from at; nothing is checked here.
uint32_t BE32(const std::string& s, size_t at)
{
    return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
           (uint32_t(uint8_t(s[at + 2])) << 8) | uint32_t(uint8_t(s[at + 3]));
}

uint16_t BE16(const std::string& s, size_t at)
{
    return static_cast<uint16_t>((uint8_t(s[at]) << 8) | uint8_t(s[at + 1]));
}

uint64_t BE64(const std::string& s, size_t at)
{
    return (uint64_t(BE32(s, at)) << 32) | BE32(s, at + 4);
}

// Each slash-separated step takes the first child of that type, so "moov/trak" reaches only the
// first trak; All gives every one. A step with no match returns nullptr.
const Mp4Box* Mp4Box::Find(const std::string& path) const
{
    const Mp4Box* cur = this;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string step = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Mp4Box* next = nullptr;
        for (const Mp4Box& c : cur->children)
            if (c.type == step) {
                next = &c;
                break;
            }
        if (!next)
            return nullptr;
        cur = next;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return cur;
}

// Only direct children, in file order.
std::vector<const Mp4Box*> Mp4Box::All(const std::string& t) const
{
    std::vector<const Mp4Box*> out;
    for (const Mp4Box& c : children)
        if (c.type == t)
            out.push_back(&c);
    return out;
}

std::vector<std::string> Mp4Box::ChildTypes() const
{
    std::vector<std::string> out;
    for (const Mp4Box& c : children)
        out.push_back(c.type);
    return out;
}

bool ReadMp4Boxes(const std::string& data, Mp4Box& root)
{
    // Resetting drops any tree from an earlier call; the root's size is the buffer length.
    root = Mp4Box{};
    root.type = "file";
    root.size = data.size();
    // On false, the root may still hold the boxes parsed before the malformed one.
    return Parse(data, 0, data.size(), root);
}

} // namespace mvx::test
