#include "medialib/TitleSetRates.h"

#include "medialib/IfoInput.h"

#include <fstream>

namespace mvx {

namespace {

// The title's video attributes in its information table; the video standard
// is bits 5 and 4 of their first byte (0 525 lines at 30000/1001, 1 625
// lines at 25).
constexpr std::streamoff kVideoAttributes = 0x200;
// The back end's own sample rate, and its output frame rate indices.
constexpr int kOwnSampleRate = 2;
constexpr int kRate25 = 2;
constexpr int kRate2997 = 3;

} // namespace

FormatParameters OwnRateParameters(const std::string& path)
{
    FormatParameters params;
    if (!IsTitleSetName(path))
        return params;
    std::ifstream in(path, std::ios::binary);
    char attributes = 0;
    if (!in.seekg(kVideoAttributes) || !in.get(attributes))
        return params;
    const int standard = (static_cast<unsigned char>(attributes) >> 4) & 0x03;
    if (standard > 1)
        return params;
    params.ifo_out_frame_rate = standard == 1 ? kRate25 : kRate2997;
    params.ifo_downsampling = kOwnSampleRate;
    return params;
}

} // namespace mvx
