/*
 * Scans a transport stream for its program association and program tables and records where the
 * streams they name change, by packet number, kind and stream type. ReadTsTables reads the file in
 * chunks, finds 188-byte packets by their sync byte and hands each to TableReader with its file
 * offset. The reader gathers sections per packet number across packets, checks their CRC and
 * parses them. An association table replaces the set of program tables followed; each program
 * table then updates its program, and Note appends a stretch when the union of all programs
 * differs from the last one.
 */
#include "medialib/TsProgramTables.h"

#include "medialib/MediaOpen.h"

#include <algorithm>
#include <map>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/crc.h>
}

namespace mvx {

namespace {

constexpr int kPacket = 188;
constexpr uint8_t kSync = 0x47;
constexpr int kAssociationPid = 0;
constexpr uint8_t kAssociationTable = 0x00;
constexpr uint8_t kProgramTable = 0x02;
// A section is at most this long (its length field has 10 bits in use).
constexpr size_t kMaxSection = 1024 + 3;
// Bytes read at once.
constexpr int kChunk = kPacket * 512;

// The kind a table's stream type names, where it names one for certain.
bool KindOfType(uint8_t type, TsStreamKind& kind)
{
    switch (type) {
    case 0x01: case 0x02: case 0x10: case 0x1B: case 0x24: case 0x42: case 0xD1: case 0xEA:
        kind = TsStreamKind::Video;
        return true;
    case 0x03: case 0x04: case 0x0F: case 0x11: case 0x1C: case 0x81: case 0x87:
        kind = TsStreamKind::Audio;
        return true;
    default:
        return false;
    }
}

// A whole section whose check sum holds.
bool SoundSection(const std::vector<uint8_t>& s, size_t length)
{
    if (length < 12 || s.size() < length)
        return false;
    // A CRC-32 run over a section together with its own check sum gives zero when they agree.
    return av_crc(av_crc_get_table(AV_CRC_32_IEEE), UINT32_MAX, s.data(), length) == 0;
}

size_t SectionLength(const std::vector<uint8_t>& s)
{
    // Three header bytes plus the 12-bit field: bytes B0 0D give 3 + 13 = 16; 0 until three bytes
    // are gathered.
    return s.size() < 3 ? 0 : 3 + (((s[1] & 0x0F) << 8) | s[2]);
}

// Follows the tables packet by packet.
class TableReader {
    // What one program table names.
    struct Program {
        std::vector<std::pair<int, TsStreamKind>> kinds;
        std::vector<std::pair<int, uint8_t>> types;
    };

public:
    explicit TableReader(std::vector<TsTableStretch>& out) : m_out(out) {}

    void Feed(const uint8_t* p, int64_t byte)
    {
        // Only packet number 0 and the program table numbers the association table named are
        // followed.
        const int pid = ((p[1] & 0x1F) << 8) | p[2];
        if (pid != kAssociationPid && m_programs.find(pid) == m_programs.end())
            return;
        // Bit 0 says a payload follows; bit 1 says an adaptation field comes first, whose length
        // byte p[4] is skipped.
        const int control = (p[3] >> 4) & 3;
        if (!(control & 1))
            return;
        int at = 4;
        if (control & 2)
            at += 1 + p[4];
        if (at >= kPacket)
            return;
        // Kept so a stretch begins at the association packet read before the program table that
        // changed it.
        if (pid == kAssociationPid)
            m_associationByte = byte;
        std::vector<uint8_t>& section = m_sections[pid];
        // A section starts in this packet; the pointer byte counts the bytes that still close the
        // section before.
        if (p[1] & 0x40) {
            const int pointer = p[at];
            // The end of the section before, then the start of a new one.
            Append(pid, section, p + at + 1, std::min(pointer, kPacket - at - 1));
            at += 1 + pointer;
            section.clear();
            m_open[pid] = at < kPacket;
        }
        if (m_open[pid] && at < kPacket)
            Append(pid, section, p + at, kPacket - at);
    }

private:
    void Append(int pid, std::vector<uint8_t>& section, const uint8_t* data, int size)
    {
        if (!m_open[pid] || size <= 0)
            return;
        section.insert(section.end(), data, data + size);
        const size_t length = SectionLength(section);
        // Waits for the three header bytes, then for the whole length.
        if (length == 0 || section.size() < length)
            return;
        m_open[pid] = false;
        if (length <= kMaxSection && SoundSection(section, length))
            Parse(pid, section, length);
        section.clear();
    }

    void Parse(int pid, const std::vector<uint8_t>& s, size_t length)
    {
        const size_t end = length - 4;  // the check sum
        if (pid == kAssociationPid && s[0] == kAssociationTable) {
            std::map<int, Program> programs;
            // Entries follow the 8-byte header, 4 bytes each: program number, then its table's
            // packet number.
            for (size_t i = 8; i + 4 <= end; i += 4) {
                const int number = (s[i] << 8) | s[i + 1];
                const int tablePid = ((s[i + 2] & 0x1F) << 8) | s[i + 3];
                if (number == 0)
                    continue;  // the network's table
                const auto kept = m_programs.find(tablePid);
                // Known programs keep their entries, so the union Note builds still counts them; a
                // new program counts as empty until its table is read.
                programs[tablePid] = kept != m_programs.end() ? kept->second : Program{};
            }
            m_programs = std::move(programs);
            return;
        }
        if (s[0] != kProgramTable || m_programs.find(pid) == m_programs.end() || end < 12)
            return;
        Program program;
        // Stream entries begin after the 12-byte header and the program descriptors, whose length
        // is in bytes 10 and 11.
        size_t i = 12 + (((s[10] & 0x0F) << 8) | s[11]);
        while (i + 5 <= end) {
            const uint8_t type = s[i];
            const int es = ((s[i + 1] & 0x1F) << 8) | s[i + 2];
            TsStreamKind kind;
            if (KindOfType(type, kind)) {
                program.kinds.push_back({es, kind});
                program.types.push_back({es, type});
            }
            // Each entry is 5 bytes plus its descriptors: a descriptor length of 6 moves on 11
            // bytes.
            i += 5 + (((s[i + 3] & 0x0F) << 8) | s[i + 4]);
        }
        m_programs[pid] = std::move(program);
        Note();
    }

    // All programs' entries together, in packet number order, once each.
    template <typename T>
    static std::vector<std::pair<int, T>> Together(const std::map<int, Program>& programs,
                                                   std::vector<std::pair<int, T>> Program::*entries)
    {
        std::vector<std::pair<int, T>> all;
        for (const auto& program : programs)
            all.insert(all.end(), (program.second.*entries).begin(), (program.second.*entries).end());
        // Pairs compare on both fields, so a number two programs list alike is kept once, one they
        // list differently stays twice.
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        return all;
    }

    // A new stretch where the tables, all programs together, name other
    // kinds or stream types.
    void Note()
    {
        std::vector<std::pair<int, TsStreamKind>> all = Together(m_programs, &Program::kinds);
        std::vector<std::pair<int, uint8_t>> types = Together(m_programs, &Program::types);
        if (!m_out.empty() && m_out.back().kinds == all && m_out.back().types == types)
            return;
        TsTableStretch stretch;
        stretch.byte = std::max<int64_t>(m_associationByte, m_out.empty() ? 0 : m_out.back().byte);
        stretch.kinds = std::move(all);
        stretch.types = std::move(types);
        // Program tables that follow one association table fill in a single stretch: a second
        // program's table widens the stretch the first one began.
        if (!m_out.empty() && m_out.back().byte == stretch.byte)
            m_out.back() = std::move(stretch);  // one program of several told so far
        else
            m_out.push_back(std::move(stretch));
    }

    std::vector<TsTableStretch>& m_out;
    std::map<int, Program> m_programs;  // by program table's packet number
    std::map<int, std::vector<uint8_t>> m_sections;  // being gathered, by packet number
    std::map<int, bool> m_open;  // a section is being gathered
    int64_t m_associationByte = 0;
};

} // namespace

bool TsTableStretch::KindOf(int pid, TsStreamKind& kind) const
{
    for (const auto& k : kinds)
        if (k.first == pid) {
            kind = k.second;
            return true;
        }
    return false;
}

bool ReadTsTables(AVIOContext* io, const AVIOInterruptCB* interrupt, std::vector<TsTableStretch>& stretches)
{
    stretches.clear();
    if (!io || avio_seek(io, 0, SEEK_SET) < 0)
        return false;
    TableReader reader(stretches);
    std::vector<uint8_t> buffer;
    int64_t bufferByte = 0;  // where buffer[0] lies in the file
    bool synced = false;
    for (;;) {
        if (Interrupted(interrupt))
            return false;
        // Fewer than 188 bytes are left from the last chunk; they stay in front so a packet split
        // across reads is whole.
        const size_t kept = buffer.size();
        buffer.resize(kept + kChunk);
        const int got = avio_read(io, buffer.data() + kept, kChunk);
        buffer.resize(kept + static_cast<size_t>(std::max(got, 0)));
        size_t at = 0;
        while (at + kPacket <= buffer.size()) {
            // A packet counts only when the byte one packet later is a sync byte too, unless that
            // byte is not yet read.
            if (buffer[at] != kSync ||
                (at + 2 * kPacket <= buffer.size() && buffer[at + kPacket] != kSync)) {
                ++at;  // lost step: look for the next packet that starts where one ends
                continue;
            }
            synced = true;
            reader.Feed(buffer.data() + at, bufferByte + static_cast<int64_t>(at));
            at += kPacket;
        }
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(at));
        bufferByte += static_cast<int64_t>(at);
        // Ends only when a read gives nothing; a short read goes round again.
        if (got <= 0)
            break;
    }
    // True once any packet was found, even when no table was, leaving the stretches empty.
    return synced;
}

} // namespace mvx
