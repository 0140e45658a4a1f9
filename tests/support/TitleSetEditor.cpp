/*
 * Loads a title set's IFO file and first VOB file into memory, edits them as raw bytes, and writes
 * both back with Save. The IFO is walked from the chain table to a chain to a cell record, and
 * each step returns offset 0 when a table is missing, an index is out of range or a record would
 * run past the file, so 0 means "not found" all the way down. Every read or write checks its
 * bounds, returns 0 or does nothing outside the file. VOB edits scan for sequence headers or for
 * sound packets carrying a presentation time. Two helpers use the editor to write damaged title
 * sets along with their backup files.
 */
#include "tests/support/TitleSetEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace mvx::test {

namespace {

// IFO fields name sectors, and a sector number times 2048 gives a byte offset.
constexpr size_t kSector = 2048;
// Where the chain table's sector is named in a title set's IFO file.
constexpr size_t kChainTableSector = 0xcc;
// Inside a chain: its cell count and where its cell playback records lie.
constexpr size_t kChainCellCount = 3;
// Offset inside a chain of the 16-bit field that holds the cell playback table's offset from the
// chain's start.
constexpr size_t kChainCellRecords = 0xe8;
constexpr size_t kCellRecordSize = 24;

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file gives an empty vector, and every IFO lookup then returns 0.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bool(out);
}

// Two decimal digits packed into one byte, e.g. 59 -> 0x59; callers reduce values below 100 first.
uint8_t Bcd(int v) { return static_cast<uint8_t>((v / 10) << 4 | (v % 10)); }

// Ids 0xc0-0xdf (MPEG audio) pass the mask; 0xbd is private stream 1.
bool IsSoundStream(uint8_t id) { return (id & 0xe0) == 0xc0 || id == 0xbd; }

} // namespace

TitleSetEditor::TitleSetEditor(const std::string& folder, int titleSet)
{
    char name[32];
    // titleSet 2 gives "/VTS_02_0.IFO" and "/VTS_02_1.VOB".
    std::snprintf(name, sizeof name, "/VTS_%02d_0.IFO", titleSet);
    m_ifoPath = folder + name;
    std::snprintf(name, sizeof name, "/VTS_%02d_1.VOB", titleSet);
    m_vobPath = folder + name;
    m_ifo = ReadAll(m_ifoPath);
    m_vob = ReadAll(m_vobPath);
}

bool TitleSetEditor::Save() const { return WriteAll(m_ifoPath, m_ifo) && WriteAll(m_vobPath, m_vob); }

// Swaps the trailing "IFO" for "BUP", e.g. ".../VTS_01_0.IFO" -> ".../VTS_01_0.BUP".
std::string TitleSetEditor::BackupPath() const { return m_ifoPath.substr(0, m_ifoPath.size() - 3) + "BUP"; }

bool TitleSetEditor::SaveBackup(const std::vector<uint8_t>& ifo) const { return WriteAll(BackupPath(), ifo); }

bool ClaimTwoHundredChains(const std::string& folder)
{
    TitleSetEditor edit(folder);
    if (!edit.Loaded() || edit.ChainTable() == 0)
        return false;
    // The chain count is the table's first 16-bit field; the backup gets the same wrong count, so
    // neither copy can replace the other.
    edit.Write16(edit.ChainTable(), 200);
    return edit.Save() && edit.SaveBackup(edit.Ifo());
}

// Each entry pairs a description of where the damage lies with the function that makes it and a
// message string.
const ChainTableDamage kChainTableDamages[2] = {
    {"in the IFO file and its backup", ClaimTwoHundredChains, "IFO file is damaged"},
    {"in the backup of a refused IFO file", RefusedIfoOverDamagedBackup, "VTS_01_0.BUP fails the check"},
};

bool RefusedIfoOverDamagedBackup(const std::string& folder)
{
    // Where the information table names the VOBU address map's sector.
    constexpr size_t kVobuMap = 0xe4;
    TitleSetEditor edit(folder);
    if (!edit.Loaded() || edit.ChainTable() == 0)
        return false;
    const std::vector<uint8_t> clean = edit.Ifo();
    edit.Write16(edit.ChainTable(), 200);
    // The backup is captured after the count is changed and before the IFO is restored, so only
    // the backup claims 200 chains.
    const std::vector<uint8_t> backup = edit.Ifo();
    edit.Ifo() = clean;
    // The IFO keeps its true chain count but has the address map's sector number set to 0.
    edit.Write32(kVobuMap, 0);
    return edit.Save() && edit.SaveBackup(backup);
}

uint32_t TitleSetEditor::Read32(size_t at) const
{
    if (at + 4 > m_ifo.size())
        return 0;
    // Fields are big-endian: bytes 00 00 00 01 read as 1.
    return uint32_t(m_ifo[at]) << 24 | uint32_t(m_ifo[at + 1]) << 16 | uint32_t(m_ifo[at + 2]) << 8 | m_ifo[at + 3];
}

void TitleSetEditor::Write32(size_t at, uint32_t v)
{
    if (at + 4 > m_ifo.size())
        return;
    for (int i = 0; i < 4; ++i)
        m_ifo[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

void TitleSetEditor::Write16(size_t at, uint16_t v)
{
    if (at + 2 > m_ifo.size())
        return;
    m_ifo[at] = static_cast<uint8_t>(v >> 8);
    m_ifo[at + 1] = static_cast<uint8_t>(v);
}

uint16_t TitleSetEditor::Read16(size_t at) const
{
    return at + 2 > m_ifo.size() ? 0 : static_cast<uint16_t>(m_ifo[at] << 8 | m_ifo[at + 1]);
}

size_t TitleSetEditor::ChainTable() const
{
    // Sector 1 gives offset 2048; 8 bytes are required for the table header that holds the count
    // and the chain entries' start.
    const size_t at = size_t(Read32(kChainTableSector)) * kSector;
    return at > 0 && at + 8 <= m_ifo.size() ? at : 0;
}

int TitleSetEditor::ChainCount() const
{
    const size_t table = ChainTable();
    return table ? Read16(table) : 0;
}

size_t TitleSetEditor::Chain(int chain) const
{
    const size_t table = ChainTable();
    if (!table || chain < 0 || chain >= ChainCount())
        return 0;
    // Chain entries are 8 bytes each after an 8-byte header, and their second word is the chain's
    // offset from the table, e.g. chain 1 reads table + 20.
    const size_t at = table + Read32(table + 8 + 8 * size_t(chain) + 4);
    // The chain must reach at least the 16-bit cell-table offset at 0xe8.
    return at + kChainCellRecords + 2 <= m_ifo.size() ? at : 0;
}

int TitleSetEditor::CellCount(int chain) const
{
    const size_t at = Chain(chain);
    // The cell count is the single byte at chain + 3.
    return at ? m_ifo[at + kChainCellCount] : 0;
}

size_t TitleSetEditor::CellRecord(int chain, int cell) const
{
    const size_t at = Chain(chain);
    if (!at || cell < 0 || cell >= CellCount(chain))
        return 0;
    // Cell 2 lies 48 bytes past the start of the cell table.
    const size_t record = at + Read16(at + kChainCellRecords) + kCellRecordSize * size_t(cell);
    return record + kCellRecordSize <= m_ifo.size() ? record : 0;
}

bool TitleSetEditor::SetCellSeconds(int chain, int cell, int seconds)
{
    const size_t at = CellRecord(chain, cell);
    if (!at)
        return false;
    // 3725 s is stored as hours 0x01, minutes 0x02, seconds 0x05.
    m_ifo[at + 4] = Bcd(seconds / 3600 % 100);
    m_ifo[at + 5] = Bcd(seconds / 60 % 60);
    m_ifo[at + 6] = Bcd(seconds % 60);
    m_ifo[at + 7] = 0x40;  // 25 fps, frame 0
    return true;
}

bool TitleSetEditor::SetCellSectors(int chain, int cell, uint32_t first, uint32_t last)
{
    const size_t at = CellRecord(chain, cell);
    if (!at)
        return false;
    // Only the words at +8 and +20 change; the rest of the record keeps its bytes.
    Write32(at + 8, first);
    Write32(at + 20, last);
    return true;
}

uint32_t TitleSetEditor::CellFirstSector(int chain, int cell) const
{
    const size_t at = CellRecord(chain, cell);
    return at ? Read32(at + 8) : 0;
}

uint32_t TitleSetEditor::CellLastSector(int chain, int cell) const
{
    const size_t at = CellRecord(chain, cell);
    return at ? Read32(at + 20) : 0;
}

bool TitleSetEditor::CopyCell(int chain, int from, int to)
{
    const size_t a = CellRecord(chain, from), b = CellRecord(chain, to);
    if (!a || !b)
        return false;
    // The whole 24-byte record is copied, playback time and sectors included.
    std::copy(m_ifo.begin() + long(a), m_ifo.begin() + long(a + kCellRecordSize), m_ifo.begin() + long(b));
    return true;
}

int TitleSetEditor::SetPictureSize(int width, int height)
{
    int changed = 0;
    // Every byte is tried as the start of 00 00 01 B3; seven bytes must fit so that the size
    // fields are never written past the end.
    for (size_t i = 0; i + 7 <= m_vob.size(); ++i) {
        if (m_vob[i] != 0 || m_vob[i + 1] != 0 || m_vob[i + 2] != 1 || m_vob[i + 3] != 0xb3)
            continue;
        // 12 bits of width, 12 bits of height.
        m_vob[i + 4] = static_cast<uint8_t>(width >> 4);
        // 720x576 gives 0x2d, 0x02, 0x40.
        m_vob[i + 5] = static_cast<uint8_t>((width & 0x0f) << 4 | (height >> 8 & 0x0f));
        m_vob[i + 6] = static_cast<uint8_t>(height);
        ++changed;
    }
    return changed;
}

std::vector<size_t> TitleSetEditor::SoundPtsFields() const
{
    std::vector<size_t> fields;
    // Only whole sectors that begin a pack (00 00 01 BA) are searched.
    for (size_t sector = 0; sector + kSector <= m_vob.size(); sector += kSector) {
        const uint8_t* p = m_vob.data() + sector;
        if (p[0] != 0 || p[1] != 0 || p[2] != 1 || p[3] != 0xba)
            continue;
        // The pack header is 14 bytes plus a stuffing count held in the low 3 bits of its last
        // byte.
        size_t pos = 14 + (p[13] & 0x07);
        // Packets are walked while a start code follows and the 9-byte packet header fits in the
        // sector.
        while (pos + 9 <= kSector && p[pos] == 0 && p[pos + 1] == 0 && p[pos + 2] == 1) {
            const uint8_t id = p[pos + 3];
            // The length counts the bytes after the 6-byte prefix, hence the step of 6 + length
            // below.
            const size_t length = size_t(p[pos + 4]) << 8 | p[pos + 5];
            const size_t headerEnd = pos + 9 + p[pos + 8];
            // The '10' bits mark an MPEG-2 packet header, and the top bit of the next byte says a
            // PTS follows.
            const bool hasPts = (p[pos + 6] & 0xc0) == 0x80 && (p[pos + 7] & 0x80);
            // Private stream 1 carries sub-pictures too: only its sound
            // substreams (AC-3, LPCM, DTS) count.
            const bool sound = IsSoundStream(id) &&
                               (id != 0xbd || (headerEnd < kSector && p[headerEnd] >= 0x80 && p[headerEnd] <= 0xaf));
            // The 5 PTS bytes at pos + 9 must lie inside the sector.
            if (sound && hasPts && pos + 14 <= kSector)
                fields.push_back(sector + pos + 9);
            pos += 6 + length;
        }
    }
    return fields;
}

int TitleSetEditor::SoundPacketCount() const { return static_cast<int>(SoundPtsFields().size()); }

int TitleSetEditor::ShiftSoundTime(int first, double seconds, int count)
{
    const std::vector<size_t> fields = SoundPtsFields();
    // The PTS clock runs at 90 kHz: 2 s gives 180000 ticks, and a negative value moves sound
    // earlier.
    const int64_t shift = std::llround(seconds * 90000.0);
    int changed = 0;
    // A negative `first` starts at the first packet, and a negative `count` changes every packet
    // from there on.
    for (size_t i = std::max(first, 0); i < fields.size() && (count < 0 || changed < count); ++i) {
        uint8_t* b = m_vob.data() + fields[i];
        // The 33-bit PTS is split 3 + 15 + 15 bits, each part followed by a marker bit that is
        // skipped here.
        int64_t pts = int64_t(b[0] >> 1 & 0x07) << 30 | int64_t(b[1]) << 22 | int64_t(b[2] >> 1) << 15 |
                      int64_t(b[3]) << 7 | int64_t(b[4] >> 1);
        // The result wraps modulo 2^33 like the clock itself, so a shift below zero wraps to near
        // the top.
        pts = (pts + shift) & ((int64_t(1) << 33) - 1);
        // The top nibble (the field's prefix) is kept, and each marker bit is set again.
        b[0] = static_cast<uint8_t>((b[0] & 0xf0) | (pts >> 29 & 0x0e) | 1);
        b[1] = static_cast<uint8_t>(pts >> 22);
        b[2] = static_cast<uint8_t>((pts >> 14 & 0xfe) | 1);
        b[3] = static_cast<uint8_t>(pts >> 7);
        b[4] = static_cast<uint8_t>((pts << 1 & 0xfe) | 1);
        ++changed;
    }
    return changed;
}

} // namespace mvx::test
