// Test helper: changes a DVD title set the way damaged or odd discs differ
// from clean ones. It holds the title set's IFO file and its first VOB file
// in memory; the edits work on those bytes and Save() writes them back.
//
// IFO edits address the program chains and cells of the title set's chain
// table (chains and cells counted from 0); VOB edits rewrite the MPEG-2
// sequence headers (picture size) and the timestamps of sound packets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mvx::test {

class TitleSetEditor {
public:
    // The title set `titleSet` (VTS_nn_0.IFO and VTS_nn_1.VOB) in `folder`.
    TitleSetEditor(const std::string& folder, int titleSet = 1);
    // True when both files were read.
    bool Loaded() const { return !m_ifo.empty() && !m_vob.empty(); }
    bool Save() const;
    // Writes `ifo` as the IFO file's backup copy (VTS_nn_0.BUP beside it).
    bool SaveBackup(const std::vector<uint8_t>& ifo) const;

    std::vector<uint8_t>& Ifo() { return m_ifo; }
    std::vector<uint8_t>& Vob() { return m_vob; }
    std::string IfoPath() const { return m_ifoPath; }
    std::string BackupPath() const;
    std::string VobPath() const { return m_vobPath; }

    // The chain table: how many chains, and how many cells a chain has (0
    // when the table or the chain cannot be found).
    int ChainCount() const;
    int CellCount(int chain) const;
    // Byte offset of a cell's 24-byte playback record in the IFO; 0 when
    // there is no such cell.
    size_t CellRecord(int chain, int cell) const;

    // The cell's playback time (whole seconds, written as a PAL time).
    bool SetCellSeconds(int chain, int cell, int seconds);
    bool SetCellSectors(int chain, int cell, uint32_t first, uint32_t last);
    uint32_t CellFirstSector(int chain, int cell) const;
    uint32_t CellLastSector(int chain, int cell) const;
    // Copies cell `from`'s playback record over cell `to`'s.
    bool CopyCell(int chain, int from, int to);

    // Writes the picture size into every MPEG-2 sequence header of the VOB;
    // the number of headers changed.
    int SetPictureSize(int width, int height);
    // Moves the presentation times of `count` sound packets (-1: all that
    // follow), from packet `first` on (counted in the VOB from 0), by
    // `seconds`; the number of packets changed.
    int ShiftSoundTime(int first, double seconds, int count = 1);
    // Number of sound packets that carry a presentation time.
    int SoundPacketCount() const;

    // Big-endian words of the IFO (writes past its end are dropped).
    uint32_t Read32(size_t at) const;
    void Write32(size_t at, uint32_t v);
    uint16_t Read16(size_t at) const;

    void Write16(size_t at, uint16_t v);

    // Byte offsets in the IFO of the chain table and of a chain's fixed
    // part; 0 when there is none.
    size_t ChainTable() const;
    size_t Chain(int chain) const;

private:
    // Offsets of the PTS fields of the sound packets' PES headers.
    std::vector<size_t> SoundPtsFields() const;

    std::string m_ifoPath, m_vobPath;
    std::vector<uint8_t> m_ifo, m_vob;
};

// Damages the IFO file of the title set in `folder` and its backup copy
// alike: their chain table claims 200 chains (libdvdread writes through a
// null pointer reading it).
bool ClaimTwoHundredChains(const std::string& folder);

// Damages the title set in `folder` so that libdvdread refuses its IFO file
// (no VOBU address map), which the table check passes, and reads the backup
// copy in its place, whose chain table claims 200 chains. False when the
// files cannot be read or written.
bool RefusedIfoOverDamagedBackup(const std::string& folder);

// The two ways a chain table claiming 200 chains reaches libdvdread, with
// what the refusal of each says.
struct ChainTableDamage {
    const char* name;
    bool (*damage)(const std::string& folder);
    const char* says;
};
extern const ChainTableDamage kChainTableDamages[2];

} // namespace mvx::test
