#include "medialib/DiscAccessHelper/IfoDiscImage.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace mvx::dah {

namespace {

constexpr size_t kSector = 2048;
// Where the volume's descriptors lie (sectors): the recognition sequence,
// the volume descriptors, the anchor that names them, and the partition
// that holds the folders and the file.
constexpr uint32_t kRecognition = 16;
constexpr uint32_t kVolumeDescriptors = 32;
constexpr uint32_t kVolumeDescriptorCount = 4;
constexpr uint32_t kAnchor = 256;
constexpr uint32_t kPartition = 260;
// Blocks of the partition: the file set, the root folder's entry and
// contents, VIDEO_TS's entry and contents, the IFO file's entry, its bytes.
enum Block : uint32_t { kFileSet, kRootEntry, kRootData, kFolderEntry, kFolderData, kFileEntry, kFileData };

enum Tag : uint16_t {
    kPrimaryVolume = 1,
    kAnchorTag = 2,
    kPartitionTag = 5,
    kLogicalVolume = 6,
    kTerminating = 8,
    kFileSetTag = 256,
    kFileIdentifier = 257,
    kFileEntryTag = 261,
};

// A sector-sized window on the image, written little-endian.
class Sector {
public:
    Sector(std::vector<uint8_t>& image, uint32_t sector) : m_at(image.data() + size_t(sector) * kSector) {}
    void U8(size_t at, uint8_t v) { m_at[at] = v; }
    void U16(size_t at, uint16_t v) { U8(at, uint8_t(v)), U8(at + 1, uint8_t(v >> 8)); }
    void U32(size_t at, uint32_t v) { U16(at, uint16_t(v)), U16(at + 2, uint16_t(v >> 16)); }
    void U64(size_t at, uint64_t v) { U32(at, uint32_t(v)), U32(at + 4, uint32_t(v >> 32)); }
    void Bytes(size_t at, const char* text) { std::memcpy(m_at + at, text, std::strlen(text)); }
    // A fixed-size string of 8-bit characters, its length in its last byte.
    void DString(size_t at, size_t size, const char* text)
    {
        const size_t length = std::min(std::strlen(text), size - 2);
        U8(at, 8);
        std::memcpy(m_at + at + 1, text, length);
        U8(at + size - 1, uint8_t(length + 1));
    }
    // An entity identifier: flags, 23 bytes of name, 8 of suffix.
    void EntityId(size_t at, const char* name) { Bytes(at + 1, name); }
    // The character set every string of the volume uses.
    void CharSet(size_t at) { Bytes(at + 1, "OSTA Compressed Unicode"); }
    // A long allocation descriptor: length, block in partition 0.
    void LongAd(size_t at, uint32_t length, uint32_t block) { U32(at, length), U32(at + 4, block), U16(at + 8, 0); }
    // The 16-byte descriptor tag, its checksum and the CRC of the `length`
    // bytes that follow it; `location` is where the descriptor says it lies.
    void Tag(uint16_t id, uint32_t location, size_t length)
    {
        U16(0, id);
        U16(2, 2);
        U16(6, 1);
        U16(10, uint16_t(length));
        U32(12, location);
        U16(8, Crc(m_at + 16, length));
        uint8_t sum = 0;
        for (size_t i = 0; i < 16; ++i)
            sum = uint8_t(sum + (i == 4 ? 0 : m_at[i]));
        U8(4, sum);
    }
    Sector At(size_t offset) const { return Sector(m_at + offset); }

private:
    explicit Sector(uint8_t* at) : m_at(at) {}
    static uint16_t Crc(const uint8_t* p, size_t n)
    {
        uint16_t crc = 0;
        for (size_t i = 0; i < n; ++i) {
            crc = uint16_t(crc ^ (p[i] << 8));
            for (int b = 0; b < 8; ++b)
                crc = uint16_t(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
        }
        return crc;
    }
    uint8_t* m_at;
};

// A file entry in `block`: a folder (`folder`) or a file of `size` bytes
// recorded from block `data` on.
void FileEntry(std::vector<uint8_t>& image, uint32_t block, bool folder, uint64_t size, uint32_t data)
{
    Sector s(image, kPartition + block);
    s.U16(16 + 4, 4);             // strategy 4: a single entry
    s.U16(16 + 8, 1);             // at most one entry
    s.U8(16 + 11, folder ? 4 : 5);
    s.U16(16 + 18, 0);            // short allocation descriptors
    s.U32(44, 0x14a5);            // read and execute for everyone
    s.U16(48, 1);                 // links
    s.U64(56, size);
    s.U64(64, (size + kSector - 1) / kSector);
    s.U32(172, 8);                // one short allocation descriptor
    s.U32(176, uint32_t(size));
    s.U32(180, data);
    s.Tag(kFileEntryTag, block, 176 + 8 - 16);
}

// A folder entry naming `name` (empty: the parent) at `offset` of the folder
// contents in `block`; the offset of the next one.
size_t FileIdentifier(std::vector<uint8_t>& image, uint32_t block, size_t offset, const char* name, bool folder,
                      uint32_t entry)
{
    Sector s = Sector(image, kPartition + block).At(offset);
    const size_t nameLength = *name ? std::strlen(name) + 1 : 0;
    const size_t size = (38 + nameLength + 3) / 4 * 4;
    s.U16(16, 1);
    s.U8(18, uint8_t((folder ? 0x02 : 0) | (*name ? 0 : 0x08)));
    s.U8(19, uint8_t(nameLength));
    s.LongAd(20, uint32_t(kSector), entry);
    if (*name) {
        s.U8(38, 8);
        s.Bytes(39, name);
    }
    s.Tag(kFileIdentifier, block, size - 16);
    return offset + size;
}

// The volume descriptors, in sector `sector` on, for a partition of `blocks`.
void VolumeDescriptors(std::vector<uint8_t>& image, uint32_t blocks)
{
    uint32_t sector = kVolumeDescriptors;
    {
        Sector s(image, sector);
        s.U32(16, 1);                 // sequence number
        s.DString(24, 32, "MVX_TITLE_SET");
        s.U16(56, 1), s.U16(58, 1);   // volume 1 of 1
        s.U16(60, 2), s.U16(62, 2);   // interchange level
        s.U32(64, 1), s.U32(68, 1);   // character sets
        s.DString(72, 128, "MVX_TITLE_SET");
        s.CharSet(200);
        s.CharSet(264);
        s.Tag(kPrimaryVolume, sector, 512 - 16);
    }
    {
        Sector s(image, ++sector);
        s.U32(16, 2);
        s.U16(20, 1);                 // allocated
        s.U16(22, 0);                 // partition number
        s.EntityId(24, "+NSR02");
        s.U32(184, 1);                // read only
        s.U32(188, kPartition);
        s.U32(192, blocks);
        s.Tag(kPartitionTag, sector, 512 - 16);
    }
    {
        Sector s(image, ++sector);
        s.U32(16, 3);
        s.CharSet(20);
        s.DString(84, 128, "MVX_TITLE_SET");
        s.U32(212, uint32_t(kSector));
        s.EntityId(216, "*OSTA UDF Compliant");
        s.U16(216 + 24, 0x0102);
        s.LongAd(248, uint32_t(kSector), kFileSet);
        s.U32(264, 6);                // one type 1 partition map
        s.U32(268, 1);
        s.U8(440, 1), s.U8(441, 6), s.U16(442, 1), s.U16(444, 0);
        s.Tag(kLogicalVolume, sector, 446 - 16);
    }
    ++sector;
    Sector(image, sector).Tag(kTerminating, sector, 512 - 16);
}

// The bytes of a UDF volume holding `ifo` as VIDEO_TS/VTS_nn_0.IFO of title
// set `titleSet`.
std::vector<uint8_t> BuildIfoDiscImage(const std::vector<uint8_t>& ifo, int titleSet)
{
    const uint32_t fileBlocks = uint32_t((ifo.size() + kSector - 1) / kSector);
    const uint32_t blocks = kFileData + fileBlocks;
    std::vector<uint8_t> image(size_t(kPartition + blocks) * kSector, 0);
    static const char* const kRecognitionIds[] = {"BEA01", "NSR02", "TEA01"};
    for (uint32_t i = 0; i < 3; ++i) {
        Sector s(image, kRecognition + i);
        s.Bytes(1, kRecognitionIds[i]);
        s.U8(6, 1);
    }
    VolumeDescriptors(image, blocks);
    {
        Sector s(image, kAnchor);
        const uint32_t length = kVolumeDescriptorCount * kSector;
        s.U32(16, length), s.U32(20, kVolumeDescriptors);  // main sequence
        s.U32(24, length), s.U32(28, kVolumeDescriptors);  // its reserve
        s.Tag(kAnchorTag, kAnchor, 512 - 16);
    }
    {
        Sector s(image, kPartition + kFileSet);
        s.U16(16 + 12, 3), s.U16(16 + 14, 3);  // interchange level
        s.U32(32, 1), s.U32(36, 1);            // character sets
        s.U32(40, 1);                          // file set number
        s.CharSet(48);
        s.DString(112, 128, "MVX_TITLE_SET");
        s.CharSet(240);
        s.DString(304, 32, "MVX_TITLE_SET");
        s.LongAd(400, uint32_t(kSector), kRootEntry);
        s.EntityId(416, "*OSTA UDF Compliant");
        s.U16(416 + 24, 0x0102);
        s.Tag(kFileSetTag, kFileSet, 512 - 16);
    }
    char name[16];
    std::snprintf(name, sizeof name, "VTS_%02d_0.IFO", titleSet);
    size_t end = FileIdentifier(image, kRootData, 0, "", true, kRootEntry);
    end = FileIdentifier(image, kRootData, end, "VIDEO_TS", true, kFolderEntry);
    FileEntry(image, kRootEntry, true, end, kRootData);
    end = FileIdentifier(image, kFolderData, 0, "", true, kRootEntry);
    end = FileIdentifier(image, kFolderData, end, name, false, kFileEntry);
    FileEntry(image, kFolderEntry, true, end, kFolderData);
    FileEntry(image, kFileEntry, false, ifo.size(), kFileData);
    std::copy(ifo.begin(), ifo.end(), image.begin() + long(size_t(kPartition + kFileData) * kSector));
    return image;
}

} // namespace

std::unique_ptr<IfoDiscImage> IfoDiscImage::Open(const std::vector<uint8_t>& ifo, int titleSet,
                                                 const dvd_logger_cb* logger, std::string& error)
{
    std::unique_ptr<IfoDiscImage> image(new IfoDiscImage);
    image->m_fd = memfd_create("mvx-ifo", MFD_CLOEXEC);
    if (image->m_fd < 0) {
        error = std::string("cannot make room for the title set's checked IFO file: ") + std::strerror(errno);
        return nullptr;
    }
    const std::vector<uint8_t> bytes = BuildIfoDiscImage(ifo, titleSet);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(image->m_fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = std::string("cannot write the title set's checked IFO file: ") + std::strerror(errno);
            return nullptr;
        }
        done += size_t(n);
    }
    const std::string path = "/proc/self/fd/" + std::to_string(image->m_fd);
    // libdvdread opens images by name only: without /proc (some sandboxes
    // mount none) the image has no name it can open.
    if (access(path.c_str(), R_OK) != 0) {
        error = "the checked copy reaches the DVD library through " + path + ", which cannot be read (" +
                std::strerror(errno) + "): /proc is not mounted here";
        return nullptr;
    }
    image->m_dvd = DVDOpen2(nullptr, logger, path.c_str());
    if (!image->m_dvd) {
        error = "cannot read the title set's checked IFO file";
        return nullptr;
    }
    return image;
}

IfoDiscImage::~IfoDiscImage()
{
    if (m_dvd)
        DVDClose(m_dvd);
    if (m_fd >= 0)
        close(m_fd);
}

} // namespace mvx::dah
