/*
 * Writes a track's "stbl" in order: the sample description, time-to-sample, sync samples (for
 * video with key frames), sample-to-chunk, sizes and chunk offsets. Every index entry is one
 * chunk, which may hold several samples of equal size.
 */
#include "medialib/MovSampleTable.h"

#include "medialib/MovBoxIO.h"
#include "medialib/MovSampleDescription.h"
#include "medialib/MuxContext.h"

namespace mvx {
namespace {

unsigned SampleSize(const MOVIentry& e)
{
    // An entry holding several samples splits its size evenly. An entry count of 0 keeps the whole
    // size.
    return e.entries ? e.size / e.entries : e.size;
}

void PutStts(AVIOContext* pb, const MOVIndex& track)
{
    if (track.sttsRuns.empty()) {
        // Untimed tracks get a single row of sampleCount samples of sampleDuration. 24 = 8 header
        // bytes, version, count and one 8-byte row.
        avio_wb32(pb, 24);
        PutTag(pb, "stts");
        avio_wb32(pb, 0);
        avio_wb32(pb, 1);
        avio_wb32(pb, static_cast<uint32_t>(track.sampleCount));
        avio_wb32(pb, track.sampleDuration);
        return;
    }
    // 16 bytes of header, version and count, plus 8 per run.
    avio_wb32(pb, static_cast<uint32_t>(16 + 8 * track.sttsRuns.size()));
    PutTag(pb, "stts");
    avio_wb32(pb, 0);
    avio_wb32(pb, static_cast<uint32_t>(track.sttsRuns.size()));
    for (const auto& [count, duration] : track.sttsRuns) {
        avio_wb32(pb, count);
        avio_wb32(pb, duration);
    }
}

void PutStss(AVIOContext* pb, const MOVIndex& track)
{
    const int64_t pos = BeginBox(pb, "stss");
    avio_wb32(pb, 0);
    const int64_t countPos = avio_tell(pb);
    avio_wb32(pb, 0);
    uint32_t count = 0;
    for (size_t i = 0; i < track.cluster.Size(); ++i) {
        if (track.cluster[i].key_frame) {
            // Sync sample numbers are 1-based entry indices.
            avio_wb32(pb, static_cast<uint32_t>(i + 1));
            ++count;
        }
    }
    // The count is known only after the loop, so a placeholder is patched.
    PatchBE32(pb, countPos, count);
    EndBox(pb, pos);
}

void PutStsc(AVIOContext* pb, const MOVIndex& track)
{
    const int64_t pos = BeginBox(pb, "stsc");
    avio_wb32(pb, 0);
    const int64_t countPos = avio_tell(pb);
    avio_wb32(pb, 0);
    uint32_t rows = 0;
    unsigned last = 0;
    for (size_t i = 0; i < track.cluster.Size(); ++i) {
        const unsigned spc = track.cluster[i].samplesInChunk;
        // A row starts only where samples per chunk change. For example, entries holding 1, 1 and
        // 2 samples give rows (1,1,1) and (3,2,1).
        if (i == 0 || spc != last) {
            avio_wb32(pb, static_cast<uint32_t>(i + 1));
            avio_wb32(pb, spc);
            avio_wb32(pb, 1);
            last = spc;
            ++rows;
        }
    }
    PatchBE32(pb, countPos, rows);
    EndBox(pb, pos);
}

void PutStsz(AVIOContext* pb, const MOVIndex& track)
{
    const MovSampleIndex& index = track.cluster;
    bool equal = true;
    uint64_t samples = 0;
    for (size_t i = 0; i < index.Size(); ++i) {
        if (SampleSize(index[i]) != SampleSize(index[0]))
            equal = false;
        samples += index[i].entries;
    }
    const int64_t pos = BeginBox(pb, "stsz");
    avio_wb32(pb, 0);
    // Equal sizes need only the shared size and the sample count. Otherwise there is one size per
    // sample, with each entry repeating its size for each of its samples.
    if (equal) {
        avio_wb32(pb, index.Size() ? SampleSize(index[0]) : 0);
        avio_wb32(pb, static_cast<uint32_t>(samples));
    } else {
        avio_wb32(pb, 0);
        avio_wb32(pb, static_cast<uint32_t>(samples));
        for (size_t i = 0; i < index.Size(); ++i)
            for (unsigned j = 0; j < index[i].entries; ++j)
                avio_wb32(pb, SampleSize(index[i]));
    }
    EndBox(pb, pos);
}

void PutChunkOffsets(AVIOContext* pb, const MOVIndex& track, uint64_t limit32)
{
    const MovSampleIndex& index = track.cluster;
    // The choice between 32-bit and 64-bit offsets rests on the last entry's offset alone.
    const bool wide = index.Size() && uint64_t(index[index.Size() - 1].pos) > limit32;
    const int64_t pos = BeginBox(pb, wide ? "co64" : "stco");
    avio_wb32(pb, 0);
    avio_wb32(pb, static_cast<uint32_t>(index.Size()));
    for (size_t i = 0; i < index.Size(); ++i) {
        if (wide)
            avio_wb64(pb, index[i].pos);
        else
            avio_wb32(pb, static_cast<uint32_t>(index[i].pos));
    }
    EndBox(pb, pos);
}

} // namespace

void mov_write_stbl_tag(AVIOContext* pb, const MOVIndex& track, uint64_t limit32)
{
    const int64_t pos = BeginBox(pb, "stbl");
    mov_write_stsd_tag(pb, track);
    PutStts(pb, track);
    if (track.enc->par->codec_type == AVMEDIA_TYPE_VIDEO && track.hasKeyframes)
        PutStss(pb, track);
    PutStsc(pb, track);
    PutStsz(pb, track);
    PutChunkOffsets(pb, track, limit32);
    EndBox(pb, pos);
}

} // namespace mvx
