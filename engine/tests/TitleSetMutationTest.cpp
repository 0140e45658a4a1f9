// Damaged DVD title sets, as users get them from anywhere: a few hundred
// seeded mutations of a small title set (cut files, cell times and sectors,
// repeated cells, damaged VOB bytes, moved sound times, odd picture sizes,
// damaged chain tables and chain counts, missing tables, tables that end
// inside their own header). The IFO file's backup copy gets
// the same damage, none, or damage of its own (behind an IFO file that
// libdvdread refuses in half of those runs, so that it reads the backup). Every engine run ends in time with a target or a
// clear error line, never with a crash, a sanitizer report or a hold on
// memory far beyond a clean run's; the queue's probe program reads each one
// in time too and answers with its record.
//
// MVX_MUTATION_SEED and MVX_MUTATIONS change the seed (33) and the number of
// mutations (240); a failure names the mutation, which the same seed makes
// again.
#include "engine/tests/KovexProcess.h"
#include "engine/tests/MutationRun.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/DvdFixture.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TitleSetEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <sys/wait.h>

using namespace mvx::test;

namespace {

namespace fs = std::filesystem;

constexpr size_t kSector = 2048;

// The clean title set's files, mutated copies of which each run gets.
struct Pristine {
    std::vector<uint8_t> ifo, vob;
};

constexpr int kKinds = 12;
// The kinds that damage the IFO file (the others damage the VOB file).
constexpr int kIfoKinds[] = {0, 2, 3, 4, 8, 9, 10, 11};
// Where the information table names the VOBU address map: libdvdread
// refuses an IFO file without one, which the table check lets by, and reads
// the backup copy in its place.
constexpr size_t kVobuMapPointer = 0xe4;

// What the IFO file's backup copy (which libdvdread reads in place of an
// IFO file it refuses) holds in a run.
enum class Backup { SameDamage, Clean, OwnDamage };

// Applies damage of kind `kind` (0 to kKinds - 1) to the title set in
// `edit` and says what it did.
std::string Mutate(TitleSetEditor& edit, std::mt19937& rng, int kind)
{
    auto pick = [&rng](uint64_t n) { return Pick(rng, n); };
    std::vector<uint8_t>& ifo = edit.Ifo();
    std::vector<uint8_t>& vob = edit.Vob();
    const uint32_t vobSectors = uint32_t(vob.size() / kSector);
    const int chain = int(pick(uint64_t(std::max(1, edit.ChainCount()))));
    const int cells = edit.CellCount(chain);
    const int cell = int(pick(uint64_t(std::max(1, cells))));
    const std::string where = " (chain " + std::to_string(chain) + ", cell " + std::to_string(cell) + ")";
    switch (kind) {
    case 0: {
        const size_t size = pick(ifo.size());
        ifo.resize(size);
        return "IFO cut at " + std::to_string(size);
    }
    case 1: {
        const size_t size = pick(vob.size());
        vob.resize(size);
        return "VOB cut at " + std::to_string(size);
    }
    case 2: {
        static const int kSeconds[] = {0, 1, 59, 1800, 359999};
        const int seconds = pick(6) < 5 ? kSeconds[pick(5)] : int(pick(100000));
        edit.SetCellSeconds(chain, cell, seconds);
        return "cell time " + std::to_string(seconds) + " s" + where;
    }
    case 3: {
        const uint32_t first = edit.CellFirstSector(chain, cell), last = edit.CellLastSector(chain, cell);
        const uint32_t kSectors[] = {0u,          1u,          last,        first,       vobSectors - 1,
                                     vobSectors,  vobSectors + 1000, 0x7fffffffu, 0x80000000u, 0xfffffffeu,
                                     0xffffffffu, uint32_t(pick(0x100000000ull))};
        const uint32_t a = kSectors[pick(std::size(kSectors))], b = kSectors[pick(std::size(kSectors))];
        edit.SetCellSectors(chain, cell, a, b);
        return "cell sectors " + std::to_string(a) + ".." + std::to_string(b) + where;
    }
    case 4: {
        const int to = int(pick(uint64_t(std::max(1, cells))));
        edit.CopyCell(chain, cell, to);
        return "cell " + std::to_string(cell) + " copied over cell " + std::to_string(to) + where;
    }
    case 5: {
        if (pick(2) == 0) {
            const size_t count = 1 + pick(64);
            for (size_t i = 0; i < count && !vob.empty(); ++i)
                vob[pick(vob.size())] = uint8_t(pick(256));
            return std::to_string(count) + " VOB bytes changed";
        }
        const size_t from = pick(vobSectors), count = 1 + pick(50);
        for (size_t s = from; s < std::min<size_t>(vobSectors, from + count); ++s)
            std::fill(vob.begin() + long(s * kSector), vob.begin() + long((s + 1) * kSector), uint8_t(pick(2) ? 0 : 0xff));
        return std::to_string(count) + " VOB sectors blanked from " + std::to_string(from);
    }
    case 6: {
        static const double kShifts[] = {1, -1, 5, 11, -11, 2000, -2000, 20000, 95000};
        const double shift = kShifts[pick(std::size(kShifts))];
        const int first = int(pick(uint64_t(std::max(1, edit.SoundPacketCount()))));
        const int count = pick(2) ? 1 : -1;
        edit.ShiftSoundTime(first, shift, count);
        return "sound times moved by " + std::to_string(int(shift)) + " s from packet " + std::to_string(first) +
               (count < 0 ? " on" : " only");
    }
    case 7: {
        static const int kSides[] = {1, 2, 15, 17, 352, 575, 577, 719, 721, 1080, 1921};
        const int w = kSides[pick(std::size(kSides))], h = kSides[pick(std::size(kSides))];
        edit.SetPictureSize(w, h);
        return "picture size " + std::to_string(w) + "x" + std::to_string(h);
    }
    case 9: {
        // A table the information table names, named no more.
        const size_t at = 0xc8 + 4 * pick(8);
        edit.Write32(at, 0);
        return "table pointer at " + std::to_string(at) + " zeroed";
    }
    case 10: {
        // The number of chains the table claims.
        static const uint16_t kCounts[] = {0, 1, 3, 200, 0xffff};
        const uint16_t count = kCounts[pick(std::size(kCounts))];
        edit.Write16(edit.ChainTable(), count);
        return "chain table claims " + std::to_string(count) + " chains";
    }
    case 11: {
        // A table that states only its last byte: the VOBU map (a 4-byte
        // header) or the cell table (8 bytes), ending inside its header.
        const bool vobuMap = pick(2) == 0;
        const size_t header = vobuMap ? 4 : 8;
        const size_t table = size_t(edit.Read32(vobuMap ? 0xe4 : 0xe0)) * kSector;
        const uint32_t last = uint32_t(pick(header - 1));
        edit.Write32(table + header - 4, last);
        return std::string(vobuMap ? "VOBU map" : "cell table") + " ends at byte " + std::to_string(last);
    }
    default: {
        // Bytes of the chain table and the cells it names.
        const size_t table = size_t(edit.Read32(0xcc)) * kSector;
        const size_t count = 1 + pick(8);
        std::string what;
        for (size_t i = 0; i < count && table < ifo.size(); ++i) {
            const size_t at = table + pick(std::min<size_t>(ifo.size() - table, kSector));
            ifo[at] = uint8_t(pick(256));
            what += " " + std::to_string(at);
        }
        return "chain table bytes changed at" + what;
    }
    }
}

TEST(TitleSetMutations, EveryRunEndsWithATargetOrAClearError)
{
    TempDir dir;
    DvdTitleSet set;
    ASSERT_TRUE(MakeSmallDvdTitleSet(dir.Path(), set));
    TitleSetEditor clean(set.folder);
    ASSERT_TRUE(clean.Loaded());
    const Pristine pristine{clean.Ifo(), clean.Vob()};

    RunMutations(
        dir.Path(), 33, 240,
        [&set](const std::string& folder) { fs::copy(set.folder, folder, fs::copy_options::recursive); },
        [&pristine](int i, std::mt19937& rng, const std::string& folder) {
            TitleSetEditor edit(folder);
            edit.Ifo() = pristine.ifo;
            edit.Vob() = pristine.vob;
            MutationOutcome outcome;
            std::string& what = outcome.what;
            what = Mutate(edit, rng, i % kKinds);
            const Backup kind = Backup(Pick(rng, 3));
            std::vector<uint8_t> backup = kind == Backup::SameDamage ? edit.Ifo() : pristine.ifo;
            if (kind == Backup::OwnDamage) {
                // Damage of its own, and in half of these runs an IFO
                // file the library refuses, so that it reads the backup.
                const std::vector<uint8_t> ifo = edit.Ifo(), vob = edit.Vob();
                edit.Ifo() = pristine.ifo;
                what += "; backup: " + Mutate(edit, rng, kIfoKinds[Pick(rng, std::size(kIfoKinds))]);
                backup = edit.Ifo();
                edit.Ifo() = ifo;
                edit.Vob() = vob;
                if (Pick(rng, 2) == 0) {
                    edit.Write32(kVobuMapPointer, 0);
                    what += "; IFO without a VOBU map";
                }
            } else if (kind == Backup::SameDamage) {
                what += ", backup too";
            }
            edit.Save();
            edit.SaveBackup(backup);
            const std::string target = folder + "/out.mp4";
            fs::remove(target);
            KovexProcess p;
            if (!p.Start({"-@", "-y", "-t", "0.00", "-i", edit.IfoPath(), "-s", "176x144", "-r", "25", target})) {
                outcome.failure = "the engine did not start";
                return outcome;
            }
            const bool ended = p.WaitForEnd(kMutationGuardMs);
            if (!ended)
                p.Signal(SIGKILL);
            outcome.failure = JudgeRun(p.Wait(), ended, target, kMutationMemoryLimitKb);
            if (outcome.failure.empty())
                outcome.failure = ProbeFailure(edit.IfoPath(), folder + "/probe.txt", kMutationGuardMs);
            return outcome;
        });
}

} // namespace
