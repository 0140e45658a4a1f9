// Reads a DVD title set with libdvdread: its program chains and cells from
// the IFO file, and the VOB sectors of one chain's cells as one byte stream
// (the cells in playback order, each sector 2048 bytes).
//
// Threads: used by the thread that decodes the title set only.
#pragma once

#include "medialib/DiscAccessHelper/DiscAccessHelper.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_types.h>
}

namespace mvx::dah {

class IfoDiscImage;

// The folder and title-set number a VOB part's name stands for
// ("…/VTS_03_1.VOB" in any case: folder "…", title set 3); false when the
// name does not follow that convention.
bool ParsePartName(const std::string& part, std::string& folder, int& titleSet);

// Seconds of a DVD time (BCD hours, minutes, seconds; the frame byte holds
// the frame rate in its top two bits and BCD frames in the rest).
double DvdTimeSeconds(uint8_t hour, uint8_t minute, uint8_t second, uint8_t frameByte);

class TitleSetReader {
public:
    static constexpr int kSectorSize = 2048;

    // Opens the title set the part names; null with `error` set when the IFO
    // file or the VOB files cannot be read.
    static std::unique_ptr<TitleSetReader> Open(const std::string& firstPart, std::string& error);
    ~TitleSetReader();
    TitleSetReader(const TitleSetReader&) = delete;
    TitleSetReader& operator=(const TitleSetReader&) = delete;

    // The chain table (stays valid while the reader lives).
    DAH_PGC_INFO* ChainInfo() { return &m_info; }
    // Chooses the chain to read; false when there is no such chain.
    bool SelectChain(int index);
    const DAH_PGC& Chain() const { return m_info.pgcs[m_chain]; }
    // 1 = 4:3, 2 = 16:9 (the title set's video attributes).
    int Aspect() const { return m_aspect; }

    // Start of cell `cell` in the chain, seconds (sum of the cells before).
    double CellStart(int cell) const { return m_cellStart[cell]; }
    double ChainDuration() const { return m_cellStart.back(); }
    // The presentation time (90 kHz) at which cell `cell` starts, read from
    // its first navigation pack; -1 when it has none.
    int64_t CellStartPts(int cell) const { return m_cellPts[cell]; }

    // The byte stream of the chain's cells.
    int64_t Size() const { return m_totalSectors * kSectorSize; }
    int64_t Position() const { return m_pos; }
    // Bytes read (0 at the end of the chain, negative when the VOB files
    // cannot be read there).
    int Read(uint8_t* buf, int size);
    bool SeekBytes(int64_t pos);
    // The cell holding byte `pos` of the stream (clamped to the chain).
    int CellAt(int64_t pos) const;
    // The stream position of a VOB sector in the first cell, at or after
    // stream position `from`, that holds it; -1 when no such cell holds it or
    // it lies past the VOB files.
    int64_t PositionOfSector(int32_t sector, int64_t from = 0) const;
    // The time in the chain (seconds) at which stream position `pos` plays,
    // from the cells' playback times.
    double TimeOfPosition(int64_t pos) const;
    // The stream position and cell for a time in the chain (seconds);
    // false when the time is outside the chain.
    bool PositionOfTime(double seconds, int64_t& pos, int& cell, double& cellTime) const;

private:
    TitleSetReader() = default;
    bool LoadChains(std::string& error);
    // The start and end time (90 kHz) of the unit whose navigation pack is
    // at `sector`; false when there is none.
    bool ReadNav(int32_t sector, uint32_t& start, uint32_t& end);
    int64_t ReadNavPts(int32_t sector);
    // The playback time of a cell: the IFO file's `claimed` time, unless
    // the cell's own navigation packs (its last unit's at `lastVobu`) show
    // it holds clearly less, or, without them, its sectors cannot hold it.
    double CellSeconds(const DAH_CELL& cell, int32_t lastVobu, double claimed);

    dvd_reader_t* m_dvd = nullptr;
    // Where the IFO file was read from when it is not m_dvd's folder (see Open).
    std::unique_ptr<IfoDiscImage> m_ifoImage;
    ifo_handle_t* m_ifo = nullptr;
    dvd_file_t* m_vobs = nullptr;
    int64_t m_vobSectors = 0;  // of the VOB files together; sectors past them are refused
    int m_aspect = 0;

    std::vector<std::vector<DAH_CELL>> m_cells;  // per chain
    std::vector<DAH_PGC> m_pgcs;
    DAH_PGC_INFO m_info{};

    int m_chain = 0;
    std::vector<double> m_cellStart;   // cell count + 1 entries
    std::vector<int64_t> m_cellPts;
    std::vector<int64_t> m_cellOffset; // first sector of each cell in the stream, + total
    int64_t m_totalSectors = 0;
    int64_t m_pos = 0;
};

} // namespace mvx::dah
