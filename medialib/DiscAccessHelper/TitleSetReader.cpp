#include "medialib/DiscAccessHelper/TitleSetReader.h"

#include "medialib/DiscAccessHelper/IfoTableCheck.h"
#include "medialib/DiscAccessHelper/IfoDiscImage.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

extern "C" {
#include <dvdread/ifo_read.h>
#include <dvdread/nav_read.h>
}

namespace mvx::dah {

namespace {

// libdvdread's own messages (notes on missing decryption, on folders that
// are no device) are dropped: what fails is reported by the caller.
void LogDvdRead(void*, dvd_logger_level_t, const char*, va_list) {}

const dvd_logger_cb kLogger = {LogDvdRead};

int Bcd(uint8_t v) { return (v >> 4) * 10 + (v & 0x0f); }

int32_t ClampSector(uint32_t sector)
{
    return static_cast<int32_t>(std::min<uint32_t>(sector, uint32_t(INT32_MAX)));
}

int64_t SectorCount(const DAH_CELL& cell) { return int64_t(cell.last_sector) - cell.first_sector + 1; }

// A cell's playback time may exceed what its navigation packs span by this
// much (rounding to frames); a longer one is not what the cell holds.
constexpr double kCellTimeSlack = 1.0;
// The longest a unit between two navigation packs plays.
constexpr double kMaxUnitSeconds = 1.0;

// Byte offset of the PCI data in a navigation pack: pack header (14 bytes),
// system header (24), the private-stream-2 packet header (6) and its
// substream byte.
constexpr int kPciOffset = 0x2d;

// False with `error` set when a VOB file of the title set in `folder`
// ("VTS_nn_k.VOB" in any case) is no regular file. A look at what the name
// stands for, without opening it: an open of a pipe would wait.
bool RegularVobFiles(const std::string& folder, int titleSet, std::string& error)
{
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "VTS_%02d_", titleSet);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return true;  // the open of the folder says what is wrong
    bool regular = true;
    while (const dirent* e = readdir(dir)) {
        const size_t length = std::strlen(e->d_name);
        if (length != 12 || strncasecmp(e->d_name, prefix, 7) != 0 || !std::isdigit((unsigned char)e->d_name[7]) ||
            strcasecmp(e->d_name + 8, ".VOB") != 0)
            continue;
        const std::string path = folder + "/" + e->d_name;
        struct stat st {};
        if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            error = "the title set's VOB file is no regular file: " + path;
            regular = false;
            break;
        }
    }
    closedir(dir);
    return regular;
}

} // namespace

bool ParsePartName(const std::string& part, std::string& folder, int& titleSet)
{
    const size_t slash = part.rfind('/');
    folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : part.substr(0, slash));
    const std::string name = slash == std::string::npos ? part : part.substr(slash + 1);
    if (name.size() < 8)
        return false;
    std::string head = name.substr(0, 4);
    for (char& c : head)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (head != "VTS_" || !std::isdigit(static_cast<unsigned char>(name[4])) ||
        !std::isdigit(static_cast<unsigned char>(name[5])) || name[6] != '_')
        return false;
    titleSet = (name[4] - '0') * 10 + (name[5] - '0');
    return titleSet >= 1 && titleSet <= 99;
}

double DvdTimeSeconds(uint8_t hour, uint8_t minute, uint8_t second, uint8_t frameByte)
{
    const int rateBits = (frameByte >> 6) & 0x03;
    const double fps = rateBits == 3 ? 30000.0 / 1001.0 : 25.0;
    const int frames = Bcd(frameByte & 0x3f);
    return Bcd(hour) * 3600.0 + Bcd(minute) * 60.0 + Bcd(second) + (rateBits ? frames / fps : 0.0);
}

std::unique_ptr<TitleSetReader> TitleSetReader::Open(const std::string& firstPart, std::string& error)
{
    std::string folder;
    int titleSet = 0;
    if (!ParsePartName(firstPart, folder, titleSet)) {
        error = "not a title-set part name: " + firstPart;
        return nullptr;
    }
    // libdvdread follows the IFO file's counts and offsets without bounds;
    // a damaged copy is never left for it to read. When one of the IFO file
    // and its backup fails the check, or is no file that can be read at once
    // (a pipe, a device), the library gets the other alone, in a disc image
    // of its own, where there is nothing to fall back on.
    CheckedInfo info;
    if (!ChooseInfoCopy(folder, titleSet, info, error))
        return nullptr;
    std::unique_ptr<TitleSetReader> r(new TitleSetReader);
    if (!info.inFolder) {
        r->m_ifoImage = IfoDiscImage::Open(info.alone, titleSet, &kLogger, error);
        if (!r->m_ifoImage) {
            // Which copy could not be read alone, and why the other is not.
            error = (info.ifoFault.empty()
                         ? "cannot read the title set's IFO file in " + folder + " alone (its backup copy " +
                               info.backupName + " fails the check: " + info.backupFault + ")"
                         : "cannot read the title set's backup copy " + info.backupName + " in " + folder +
                               " in place of its IFO file (" + info.ifoFault + ")") +
                    ": " + error;
            return nullptr;
        }
    }
    // libdvdread opens the VOB files by name, and an open of a pipe waits
    // for a writer: only regular files are let through.
    if (!RegularVobFiles(folder, titleSet, error))
        return nullptr;
    r->m_dvd = DVDOpen2(nullptr, &kLogger, folder.c_str());
    if (!r->m_dvd) {
        error = "cannot open the folder " + folder;
        return nullptr;
    }
    r->m_ifo = ifoOpen(r->m_ifoImage ? r->m_ifoImage->Reader() : r->m_dvd, titleSet);
    if (!r->m_ifo || !r->m_ifo->vtsi_mat || !r->m_ifo->vts_pgcit) {
        // What it could not read: the backup, alone in place of a refused
        // IFO file, or else the IFO file.
        if (!info.ifoFault.empty()) {
            error = "cannot read the title set's backup copy " + info.backupName + " in " + folder +
                    "; its IFO file fails the check (" + info.ifoFault + ")";
        } else {
            error = "cannot read the title set's IFO file in " + folder;
            if (!info.backupFault.empty())
                error += "; its backup copy " + info.backupName + " fails the check too (" + info.backupFault + ")";
        }
        return nullptr;
    }
    r->m_vobs = DVDOpenFile(r->m_dvd, titleSet, DVD_READ_TITLE_VOBS);
    if (!r->m_vobs) {
        error = "cannot open the title set's VOB files in " + folder;
        return nullptr;
    }
    r->m_vobSectors = std::max<int64_t>(0, DVDFileSize(r->m_vobs));
    const int dar = r->m_ifo->vtsi_mat->vts_video_attr.display_aspect_ratio;
    r->m_aspect = dar == 3 ? 2 : 1;
    if (!r->LoadChains(error) || !r->SelectChain(0))
        return nullptr;
    return r;
}

TitleSetReader::~TitleSetReader()
{
    if (m_vobs)
        DVDCloseFile(m_vobs);
    if (m_ifo)
        ifoClose(m_ifo);
    m_ifoImage.reset();
    if (m_dvd)
        DVDClose(m_dvd);
}

bool TitleSetReader::LoadChains(std::string& error)
{
    const pgcit_t* table = m_ifo->vts_pgcit;
    m_cells.resize(table->nr_of_pgci_srp);
    for (int i = 0; i < table->nr_of_pgci_srp; ++i) {
        const pgc_t* pgc = table->pgci_srp[i].pgc;
        if (!pgc || (pgc->nr_of_cells && !pgc->cell_playback))
            continue;
        for (int c = 0; c < pgc->nr_of_cells; ++c) {
            const cell_playback_t& cp = pgc->cell_playback[c];
            // Of an angle block only the first angle is played.
            if (cp.block_type == 1 && cp.block_mode != 1)
                continue;
            DAH_CELL cell{};
            // A sector number past what the record can hold lies past every
            // VOB file: it is kept as the last number, and reading it fails.
            cell.first_sector = ClampSector(cp.first_sector);
            cell.last_sector = ClampSector(cp.last_sector);
            if (cell.last_sector < cell.first_sector) {
                error = "the IFO file names a cell that ends before it starts";
                return false;
            }
            cell.duration = CellSeconds(cell, ClampSector(cp.last_vobu_start_sector),
                                        DvdTimeSeconds(cp.playback_time.hour, cp.playback_time.minute,
                                                       cp.playback_time.second, cp.playback_time.frame_u));
            m_cells[i].push_back(cell);
        }
    }
    m_pgcs.resize(m_cells.size());
    for (size_t i = 0; i < m_cells.size(); ++i) {
        m_pgcs[i].number = static_cast<int32_t>(i + 1);
        m_pgcs[i].cell_count = static_cast<int32_t>(m_cells[i].size());
        m_pgcs[i].cells = m_cells[i].empty() ? nullptr : m_cells[i].data();
    }
    m_info.pgc_count = static_cast<int32_t>(m_pgcs.size());
    m_info.pgcs = m_pgcs.empty() ? nullptr : m_pgcs.data();
    if (m_pgcs.empty()) {
        error = "the IFO file holds no program chain";
        return false;
    }
    return true;
}

bool TitleSetReader::ReadNav(int32_t sector, uint32_t& start, uint32_t& end)
{
    unsigned char buf[kSectorSize];
    if (sector < 0 || sector >= m_vobSectors || DVDReadBlocks(m_vobs, sector, 1, buf) != 1)
        return false;
    const bool pack = buf[0] == 0 && buf[1] == 0 && buf[2] == 1 && buf[3] == 0xba;
    const bool nav = buf[0x26] == 0 && buf[0x27] == 0 && buf[0x28] == 1 && buf[0x29] == 0xbf && buf[0x2c] == 0;
    if (!pack || !nav)
        return false;
    pci_t pci{};
    navRead_PCI(&pci, buf + kPciOffset);
    start = pci.pci_gi.vobu_s_ptm;
    end = pci.pci_gi.vobu_e_ptm;
    return true;
}

int64_t TitleSetReader::ReadNavPts(int32_t sector)
{
    uint32_t start = 0, end = 0;
    return ReadNav(sector, start, end) ? int64_t(start) : -1;
}

double TitleSetReader::CellSeconds(const DAH_CELL& cell, int32_t lastVobu, double claimed)
{
    // What the cell's navigation packs span, from its first unit's start to
    // its last unit's end.
    uint32_t firstStart = 0, firstEnd = 0, lastStart = 0, lastEnd = 0;
    if (lastVobu >= cell.first_sector && lastVobu <= cell.last_sector &&
        ReadNav(cell.first_sector, firstStart, firstEnd) && ReadNav(lastVobu, lastStart, lastEnd) &&
        lastEnd > firstStart) {
        const double spanned = double(lastEnd - firstStart) / 90000.0;
        return claimed > spanned + kCellTimeSlack ? spanned : claimed;
    }
    // Without them: each unit of a cell takes one sector at least and plays
    // a second at most.
    return std::min(claimed, double(SectorCount(cell)) * kMaxUnitSeconds);
}

bool TitleSetReader::SelectChain(int index)
{
    if (index < 0 || index >= m_info.pgc_count)
        return false;
    m_chain = index;
    const DAH_PGC& chain = m_pgcs[index];
    m_cellStart.assign(1, 0.0);
    m_cellOffset.assign(1, 0);
    m_cellPts.clear();
    for (int c = 0; c < chain.cell_count; ++c) {
        const DAH_CELL& cell = chain.cells[c];
        m_cellStart.push_back(m_cellStart.back() + std::max(0.0, cell.duration));
        m_cellOffset.push_back(m_cellOffset.back() + SectorCount(cell));
        m_cellPts.push_back(ReadNavPts(cell.first_sector));
    }
    m_totalSectors = m_cellOffset.back();
    m_pos = 0;
    return true;
}

int TitleSetReader::CellAt(int64_t pos) const
{
    const int64_t sector = pos / kSectorSize;
    const auto it = std::upper_bound(m_cellOffset.begin(), m_cellOffset.end(), sector);
    const int cell = static_cast<int>(it - m_cellOffset.begin()) - 1;
    return std::clamp(cell, 0, std::max(0, Chain().cell_count - 1));
}

int TitleSetReader::Read(uint8_t* buf, int size)
{
    if (m_pos >= Size() || size <= 0)
        return 0;
    int done = 0;
    unsigned char sector[kSectorSize];
    while (done < size && m_pos < Size()) {
        const int cell = CellAt(m_pos);
        const int64_t inStream = m_pos / kSectorSize;
        const int64_t vobSector = Chain().cells[cell].first_sector + (inStream - m_cellOffset[cell]);
        // A cell that names sectors past the VOB files cannot be read there.
        if (vobSector >= m_vobSectors)
            return done > 0 ? done : -1;
        const int inSector = static_cast<int>(m_pos % kSectorSize);
        const int want = std::min(size - done, kSectorSize - inSector);
        if (inSector == 0 && want == kSectorSize) {
            // Whole sectors go straight into the caller's buffer, as many
            // as the cell, the VOB files and the buffer hold.
            const int64_t cellLeft = std::min(m_cellOffset[cell + 1] - inStream, m_vobSectors - vobSector);
            const int count = static_cast<int>(std::min<int64_t>(cellLeft, (size - done) / kSectorSize));
            const ssize_t got =
                DVDReadBlocks(m_vobs, static_cast<int>(vobSector), static_cast<size_t>(count), buf + done);
            if (got <= 0)
                return done > 0 ? done : -1;
            done += static_cast<int>(got) * kSectorSize;
            m_pos += got * kSectorSize;
            continue;
        }
        if (DVDReadBlocks(m_vobs, static_cast<int>(vobSector), 1, sector) != 1)
            return done > 0 ? done : -1;
        std::copy(sector + inSector, sector + inSector + want, buf + done);
        done += want;
        m_pos += want;
    }
    return done;
}

bool TitleSetReader::SeekBytes(int64_t pos)
{
    if (pos < 0 || pos > Size())
        return false;
    m_pos = pos;
    return true;
}

int64_t TitleSetReader::PositionOfSector(int32_t sector, int64_t from) const
{
    const DAH_PGC& chain = Chain();
    if (sector < 0 || sector >= m_vobSectors)
        return -1;
    for (int c = 0; c < chain.cell_count; ++c) {
        if (sector < chain.cells[c].first_sector || sector > chain.cells[c].last_sector)
            continue;
        const int64_t pos = (m_cellOffset[c] + (int64_t(sector) - chain.cells[c].first_sector)) * kSectorSize;
        if (pos >= from)
            return pos;
    }
    return -1;
}

double TitleSetReader::TimeOfPosition(int64_t pos) const
{
    const int cell = CellAt(pos);
    const int64_t sectors = m_cellOffset[cell + 1] - m_cellOffset[cell];
    const int64_t into = std::clamp<int64_t>(pos / kSectorSize - m_cellOffset[cell], 0, sectors);
    // A cell of one sector (or of no playback time) plays at its start.
    const double fraction = sectors > 1 ? double(into) / double(sectors - 1) : 0.0;
    return m_cellStart[cell] + fraction * (m_cellStart[cell + 1] - m_cellStart[cell]);
}

bool TitleSetReader::PositionOfTime(double seconds, int64_t& pos, int& cell, double& cellTime) const
{
    const DAH_PGC& chain = Chain();
    if (seconds < 0)
        return false;
    for (int c = 0; c < chain.cell_count; ++c) {
        if (m_cellStart[c + 1] <= seconds)
            continue;
        const double length = m_cellStart[c + 1] - m_cellStart[c];  // > 0 here
        const double fraction = (seconds - m_cellStart[c]) / length;
        const int64_t sectors = m_cellOffset[c + 1] - m_cellOffset[c];
        pos = (m_cellOffset[c] + static_cast<int64_t>(fraction * double(sectors - 1))) * kSectorSize;
        cell = c;
        cellTime = m_cellStart[c];
        return true;
    }
    return false;
}

} // namespace mvx::dah
