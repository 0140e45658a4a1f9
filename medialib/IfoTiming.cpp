#include "medialib/IfoTiming.h"

#include <algorithm>

namespace mvx {

namespace {

const DAH_PGC* Chain(const DAH_PGC_INFO* info, int pgc)
{
    if (!info || pgc < 0 || pgc >= info->pgc_count || !info->pgcs)
        return nullptr;
    const DAH_PGC* chain = &info->pgcs[pgc];
    return chain->cell_count > 0 && chain->cells ? chain : nullptr;
}

} // namespace

DvdOutFrameRate DvdOutFrameRateFor(int index)
{
    static const DvdOutFrameRate kRates[5] = {
        {23.976023976023978, 24000, 1001}, {24.0, 24000, 1000}, {25.0, 25000, 1000},
        {29.97002997002997, 30000, 1001},  {30.0, 30000, 1000},
    };
    if (static_cast<unsigned>(index) < 5)
        return kRates[index];
    return {24.975024975024976, 25000, 1001};
}

int DvdAudioRate(int downsampling, int backEndRate)
{
    return downsampling == 2 || downsampling == 4 ? backEndRate : 44100;
}

int64_t DvdSampleDuration(int samples, int channels, double sampleRate)
{
    if (channels <= 0 || sampleRate <= 0)
        return 0;
    return static_cast<int64_t>(double(samples) * 1000000.0 / (channels * sampleRate));
}

AVRational DvdSampleAspect(int aspectCode, int width, int height)
{
    AVRational display{0, 1};
    switch (aspectCode) {
    case 0: return {0, 0};
    case 1: display = {4, 3}; break;
    case 2: display = {16, 9}; break;
    case 3: display = {221, 100}; break;
    default: return {0, 1};
    }
    if (width <= 0 || height <= 0)
        return {0, 1};
    // The title set states the shape of the whole picture; a stream carries
    // the shape of one pixel, which is that shape over the picture's own.
    AVRational sar{0, 1};
    av_reduce(&sar.num, &sar.den, int64_t(display.num) * height, int64_t(display.den) * width, 1 << 30);
    return sar;
}

double DvdChainDuration(const DAH_PGC_INFO* info, int pgc)
{
    const DAH_PGC* chain = Chain(info, pgc);
    double total = 0;
    for (int c = 0; chain && c < chain->cell_count; ++c)
        total += chain->cells[c].duration;
    return total;
}

bool DvdSectorForTime(const DAH_PGC_INFO* info, int pgc, double seconds, int32_t& sector)
{
    const DAH_PGC* chain = Chain(info, pgc);
    double start = 0;
    for (int c = 0; chain && c < chain->cell_count; ++c) {
        const DAH_CELL& cell = chain->cells[c];
        const double end = start + cell.duration;
        if (end > seconds) {
            // end > seconds >= start here, so the duration is above zero;
            // a time before the chain's start lies at the first sector.
            const double into = seconds > start ? (seconds - start) / cell.duration : 0.0;
            // In 64 bits: the sector numbers come from a file and may lie
            // anywhere in their range.
            const int64_t span = std::max<int64_t>(0, int64_t(cell.last_sector) - cell.first_sector);
            const int64_t at = cell.first_sector + static_cast<int64_t>(into * double(span));
            sector = static_cast<int32_t>(std::clamp<int64_t>(at, INT32_MIN, INT32_MAX));
            return true;
        }
        start = end;
    }
    return false;
}

} // namespace mvx
