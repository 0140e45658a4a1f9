#include "medialib/DiscAccessHelper/IfoTableCheck.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace mvx::dah {

namespace {

constexpr uint64_t kSector = 2048;
// Far more than any title set's information needs; a larger file is no IFO.
constexpr off_t kMaxIfoBytes = 64 << 20;
// Where the information table names its tables (sector numbers).
constexpr uint64_t kPartsTable = 0xC8;
constexpr uint64_t kChainTable = 0xCC;
constexpr uint64_t kMenuTable = 0xD0;
constexpr uint64_t kTimeMapTable = 0xD4;
constexpr uint64_t kMenuCellTable = 0xD8;
constexpr uint64_t kMenuVobuMap = 0xDC;
constexpr uint64_t kCellTable = 0xE0;
constexpr uint64_t kVobuMap = 0xE4;
// A program chain's fixed part, and where in it its counts and offsets lie.
constexpr uint64_t kChainSize = 236;
constexpr uint64_t kCommandsAt = 0xE4;
constexpr uint64_t kProgramMapAt = 0xE6;
constexpr uint64_t kCellPlaybackAt = 0xE8;
constexpr uint64_t kCellPositionAt = 0xEA;
constexpr uint64_t kCellPlaybackSize = 24;
constexpr uint64_t kCellPositionSize = 4;
constexpr uint64_t kCommandSize = 8;

// The bytes of the file, read big-endian; reads are only made after the
// range was checked.
class IfoBytes {
public:
    explicit IfoBytes(const std::vector<uint8_t>& b) : m_b(b) {}
    uint64_t Size() const { return m_b.size(); }
    uint8_t U8(uint64_t at) const { return m_b[at]; }
    uint16_t U16(uint64_t at) const { return uint16_t(m_b[at] << 8 | m_b[at + 1]); }
    uint32_t U32(uint64_t at) const { return uint32_t(U16(at)) << 16 | U16(at + 2); }

private:
    const std::vector<uint8_t>& m_b;
};

struct Fault {
    std::string& error;
    bool operator()(const char* what, const char* table)
    {
        error = std::string("the title set's IFO file is damaged: ") + what + " (" + table + ")";
        return false;
    }
};

// A table of the form "count (16 bits), reserved, last byte (32 bits)" at
// `at`, within `limit`: its end (one past its last byte) in `end`.
bool TableExtent(const IfoBytes& f, uint64_t at, uint64_t limit, uint64_t& end)
{
    if (at + 8 > limit)
        return false;
    end = at + uint64_t(f.U32(at + 4)) + 1;
    return end <= limit;
}

// One program chain at `at`, which must lie whole before `end`.
bool CheckChain(const IfoBytes& f, uint64_t at, uint64_t end, Fault& fault, const char* table)
{
    if (at + kChainSize > end)
        return fault("a program chain lies past its table", table);
    const uint64_t programs = f.U8(at + 2);
    const uint64_t cells = f.U8(at + 3);
    const auto part = [&](uint64_t offsetAt, uint64_t bytes) {
        const uint64_t offset = f.U16(at + offsetAt);
        return offset == 0 || at + offset + bytes <= end;
    };
    if (!part(kProgramMapAt, programs))
        return fault("a program map lies past its table", table);
    if (!part(kCellPlaybackAt, cells * kCellPlaybackSize))
        return fault("a cell list lies past its table", table);
    if (!part(kCellPositionAt, cells * kCellPositionSize))
        return fault("a cell position list lies past its table", table);
    const uint64_t commands = f.U16(at + kCommandsAt);
    if (commands != 0) {
        if (at + commands + 8 > end)
            return fault("a command table lies past its table", table);
        const uint64_t count = uint64_t(f.U16(at + commands)) + f.U16(at + commands + 2) + f.U16(at + commands + 4);
        if (at + commands + 8 + count * kCommandSize > end)
            return fault("a command table claims more commands than it holds", table);
    }
    return true;
}

// The title chains' cells as the title set is played from them. Damage
// here passes the checks of the tables' extents and libdvdread reads it
// without a word, but no picture can be read with it: the first chain (the
// one played) has no cell, a chain's cell list is missing or lies over the
// chain's own fields, or a cell ends before it starts. Of an angle block
// only the first angle is played, so only its cells count. A table without
// chains plays nothing either. Call only on a chain table that passed
// CheckChainTable.
bool CheckTitleChainCells(const IfoBytes& f, uint64_t at, Fault& fault)
{
    const char* table = "title chains";
    const auto sector = [&](uint64_t where) { return std::min<uint32_t>(f.U32(where), 0x7fffffff); };
    if (f.U16(at) == 0)
        return fault("the program chain table holds no chain", table);
    for (uint64_t i = 0; i < f.U16(at); ++i) {
        const uint64_t chain = at + f.U32(at + 8 + i * 8 + 4);
        const uint64_t cells = f.U8(chain + 3);
        if (cells == 0) {
            if (i == 0)
                return fault("the first program chain has no cells", table);
            continue;
        }
        const uint64_t list = f.U16(chain + kCellPlaybackAt);
        if (list == 0)
            return fault("a program chain with cells has no cell list", table);
        if (list < kChainSize)
            return fault("a cell list lies inside its program chain", table);
        for (uint64_t c = 0; c < cells; ++c) {
            const uint64_t cell = chain + list + c * kCellPlaybackSize;
            const unsigned blockMode = f.U8(cell) >> 6 & 3, blockType = f.U8(cell) >> 4 & 3;
            if (blockType == 1 && blockMode != 1)
                continue;
            if (sector(cell + 20) < sector(cell + 8))
                return fault("a cell ends before it starts", table);
        }
    }
    return true;
}

// What a list table says when it is damaged.
struct ListFaults {
    const char* pastEnd;  // the table does not fit
    const char* tooMany;  // it claims more entries than it holds
};

// A table of the form "count, reserved, last byte", then `count` 8-byte
// entries, each ending in a 32-bit offset (into the table) to what it names,
// at `at` within `limit`. `entry(where, end)` checks what one entry names,
// which must lie before the table's `end`.
template <typename EntryCheck>
bool CheckListTable(const IfoBytes& f, uint64_t at, uint64_t limit, Fault& fault, const char* table,
                    const ListFaults& says, const EntryCheck& entry)
{
    uint64_t end = 0;
    if (!TableExtent(f, at, limit, end))
        return fault(says.pastEnd, table);
    const uint64_t count = f.U16(at);
    if (at + 8 + count * 8 > end)
        return fault(says.tooMany, table);
    for (uint64_t i = 0; i < count; ++i)
        if (!entry(at + f.U32(at + 8 + i * 8 + 4), end))
            return false;
    return true;
}

// A table of program chains at `at`, within `limit`.
bool CheckChainTable(const IfoBytes& f, uint64_t at, uint64_t limit, Fault& fault, const char* table)
{
    static const ListFaults says{"the program chain table lies past the file's end",
                                 "the table claims more program chains than it holds"};
    return CheckListTable(f, at, limit, fault, table, says, [&](uint64_t chain, uint64_t end) {
        return CheckChain(f, chain, end, fault, table);
    });
}

// The menus' chain tables, one per language.
bool CheckMenuTable(const IfoBytes& f, uint64_t at, Fault& fault)
{
    const char* table = "menus";
    static const ListFaults says{"the menu table lies past the file's end",
                                 "the table claims more languages than it holds"};
    return CheckListTable(f, at, f.Size(), fault, table, says, [&](uint64_t chains, uint64_t end) {
        return CheckChainTable(f, chains, end, fault, table);
    });
}

// A table of 16-bit count, reserved, last byte, then `count` 32-bit offsets
// into the table, each to a run of entries that lies before the next.
bool CheckOffsetTable(const IfoBytes& f, uint64_t at, Fault& fault, const char* table)
{
    uint64_t end = 0;
    if (!TableExtent(f, at, f.Size(), end))
        return fault("the table lies past the file's end", table);
    const uint64_t count = f.U16(at);
    const uint64_t first = 8 + count * 4;
    if (at + first > end)
        return fault("the table claims more entries than it holds", table);
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t offset = f.U32(at + 8 + i * 4);
        if (offset < first || at + offset > end)
            return fault("an entry lies outside its table", table);
    }
    return true;
}

// The time maps: as an offset table, and each map's entries inside it.
bool CheckTimeMaps(const IfoBytes& f, uint64_t at, Fault& fault)
{
    const char* table = "time maps";
    if (!CheckOffsetTable(f, at, fault, table))
        return false;
    uint64_t end = 0;
    TableExtent(f, at, f.Size(), end);
    for (uint64_t i = 0; i < f.U16(at); ++i) {
        const uint64_t map = at + f.U32(at + 8 + i * 4);
        if (map + 4 > end || map + 4 + uint64_t(f.U16(map + 2)) * 4 > end)
            return fault("a time map claims more entries than it holds", table);
    }
    return true;
}

// A table that states only where it ends: a 32-bit last byte at `lastAt`
// bytes into it, which closes its header. A last byte inside the header
// leaves the entries a length below zero: libdvdread asks for nearly 2^64
// bytes for a VOBU map's (and refuses a cell table of its own accord).
bool CheckPlainTable(const IfoBytes& f, uint64_t at, uint64_t lastAt, Fault& fault, const char* table)
{
    const uint64_t header = lastAt + 4;
    if (at + header > f.Size())
        return fault("the table lies past the file's end", table);
    const uint64_t end = uint64_t(f.U32(at + lastAt)) + 1;
    if (end < header)
        return fault("the table ends inside its own header", table);
    if (at + end > f.Size())
        return fault("the table lies past the file's end", table);
    return true;
}

// Reads `size` bytes of a regular file from its start.
bool ReadWhole(int fd, size_t size, std::vector<uint8_t>& bytes)
{
    bytes.assign(size, 0);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(fd, bytes.data() + done, size - done, off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            // Cut short while it was read: what is there is checked.
            bytes.resize(done);
            break;
        }
        done += size_t(n);
    }
    return true;
}

std::string FindInfoFile(const std::string& folder, int titleSet, const char* extension)
{
    char want[16];
    std::snprintf(want, sizeof want, "VTS_%02d_0.%s", titleSet, extension);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return std::string();
    std::string found;
    while (dirent* e = readdir(dir)) {
        if (strcasecmp(e->d_name, want) == 0) {
            found = folder + "/" + e->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

} // namespace

std::string FindIfoFile(const std::string& folder, int titleSet) { return FindInfoFile(folder, titleSet, "IFO"); }

std::string FindBackupFile(const std::string& folder, int titleSet) { return FindInfoFile(folder, titleSet, "BUP"); }

bool CheckIfoTables(const std::vector<uint8_t>& bytes, std::string& error)
{
    const IfoBytes f(bytes);
    Fault fault{error};
    static const char kId[] = "DVDVIDEO-VTS";
    if (f.Size() < kSector || !std::equal(kId, kId + 12, bytes.begin()))
        return fault("it does not start with a title set's information table", "header");
    const auto table = [&](uint64_t pointerAt) { return uint64_t(f.U32(pointerAt)) * kSector; };
    // The chain table and the parts table must be there; the others may not.
    if (table(kChainTable) == 0 || !CheckChainTable(f, table(kChainTable), f.Size(), fault, "title chains"))
        return table(kChainTable) == 0 ? fault("there is no program chain table", "title chains") : false;
    if (!CheckTitleChainCells(f, table(kChainTable), fault))
        return false;
    if (table(kPartsTable) == 0 || !CheckOffsetTable(f, table(kPartsTable), fault, "chapters"))
        return table(kPartsTable) == 0 ? fault("there is no chapter table", "chapters") : false;
    if (table(kMenuTable) && !CheckMenuTable(f, table(kMenuTable), fault))
        return false;
    if (table(kTimeMapTable) && !CheckTimeMaps(f, table(kTimeMapTable), fault))
        return false;
    if (table(kMenuCellTable) && !CheckPlainTable(f, table(kMenuCellTable), 4, fault, "menu cells"))
        return false;
    if (table(kCellTable) && !CheckPlainTable(f, table(kCellTable), 4, fault, "cells"))
        return false;
    if (table(kMenuVobuMap) && !CheckPlainTable(f, table(kMenuVobuMap), 0, fault, "menu VOBU map"))
        return false;
    if (table(kVobuMap) && !CheckPlainTable(f, table(kVobuMap), 0, fault, "VOBU map"))
        return false;
    return true;
}

bool CheckIfoFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    // Not blocking, so that the open of a pipe without a writer returns; the
    // kind is judged on what was opened, not on the name, which may name
    // something else by then.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read the title set's IFO file " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    const bool known = fstat(fd, &st) == 0;
    const bool read = known && S_ISREG(st.st_mode) && st.st_size <= kMaxIfoBytes &&
                      ReadWhole(fd, size_t(st.st_size), bytes);
    const int savedErrno = errno;
    close(fd);
    if (known && !S_ISREG(st.st_mode)) {
        error = "the title set's IFO file is no regular file: " + path;
        return false;
    }
    if (known && st.st_size > kMaxIfoBytes) {
        error = "the title set's IFO file is too large to be one: " + path;
        return false;
    }
    if (!read) {
        error = "cannot read the title set's IFO file " + path + ": " + std::strerror(savedErrno);
        return false;
    }
    return CheckIfoTables(bytes, error);
}

bool ChooseInfoCopy(const std::string& folder, int titleSet, CheckedInfo& out, std::string& error)
{
    out = CheckedInfo();
    const std::string ifo = FindIfoFile(folder, titleSet);
    if (ifo.empty()) {
        error = "cannot find the title set's IFO file in " + folder;
        return false;
    }
    std::vector<uint8_t> ifoBytes, backupBytes;
    const bool ifoPasses = CheckIfoFile(ifo, ifoBytes, out.ifoFault);
    const std::string backup = FindBackupFile(folder, titleSet);
    if (backup.empty()) {
        out.inFolder = ifoPasses;
        error = out.ifoFault;
        return ifoPasses;
    }
    out.backupName = backup.substr(backup.rfind('/') + 1);
    const bool backupPasses = CheckIfoFile(backup, backupBytes, out.backupFault);
    if (ifoPasses && backupPasses) {
        out.inFolder = true;
    } else if (ifoPasses || backupPasses) {
        out.alone = std::move(ifoPasses ? ifoBytes : backupBytes);
    } else {
        error = out.ifoFault + "; its backup copy " + out.backupName + " fails the check too (" + out.backupFault + ")";
        return false;
    }
    return true;
}

} // namespace mvx::dah
