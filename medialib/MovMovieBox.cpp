#include "medialib/MovMovieBox.h"

#include <algorithm>

extern "C" {
#include <libavutil/mathematics.h>
}

#include "medialib/MovBoxIO.h"
#include "medialib/MovMetadataBoxes.h"
#include "medialib/MovTrackBox.h"
#include "medialib/MuxContext.h"

namespace mvx {
namespace {

constexpr int kMovieTimescale = 90000;
// Far beyond any time a box can hold (they hold 32 bits), far below where
// adding two or negating one overflows.
constexpr int64_t kLargestTime = int64_t(1) << 60;

// Each sample lasts until the next one's decoding time; times are rounded
// from the start, so no rounding error adds up (23.976 fps at 90 kHz keeps
// its 3753.75 ticks per frame on average). The last sample keeps its
// packet's duration, or the nominal one.
// False when a timestamp does not fit the track's time scale.
bool TimeSamples(MOVIndex& t)
{
    const AVRational tb = t.enc->time_base;
    const AVRational scale{1, t.timescale};
    const MovSampleIndex& index = t.cluster;
    const int64_t first = index[0].dts;
    int64_t previous = 0;
    for (size_t i = 1; i <= index.Size(); ++i) {
        int64_t delta;
        if (i < index.Size()) {
            const int64_t now = av_rescale_q(index[i].dts - first, tb, scale);
            if (now == INT64_MIN)
                return false;  // the rescale overflowed
            delta = now - previous;
            previous = now;
        } else {
            delta = t.lastDuration > 0 ? av_rescale_q(t.lastDuration, tb, scale) : t.sampleDuration;
        }
        const uint32_t d = static_cast<uint32_t>(std::max<int64_t>(delta, 1));
        if (!t.sttsRuns.empty() && t.sttsRuns.back().second == d)
            ++t.sttsRuns.back().first;
        else
            t.sttsRuns.emplace_back(1, d);
    }
    t.trackDuration = 0;
    for (const auto& [count, d] : t.sttsRuns)
        t.trackDuration += int64_t(count) * d;
    t.startOffset = av_rescale_q(first, tb, scale);
    return t.startOffset != INT64_MIN;
}

// Times the sums and negations of the boxes cannot overflow.
bool Representable(int64_t v) { return v > -kLargestTime && v < kLargestTime; }

// False when the track's times are unusable (see TimeSamples) or so large
// that the boxes' arithmetic would overflow.
bool SetTrackTiming(MOVContext& mov, MOVIndex& t, int index)
{
    const AVCodecParameters* par = t.enc->par.get();
    if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
        const AVRational tb = t.enc->time_base;
        t.timescale = kMovieTimescale;
        t.sampleDuration = tb.den > 0 ? static_cast<int>(int64_t(kMovieTimescale) * tb.num / tb.den) : 0;
    } else if (par->codec_id == AV_CODEC_ID_AMR_NB) {
        t.timescale = 8000;
        t.sampleDuration = 160;
    } else {
        t.timescale = par->sample_rate;
        // Sample-based codecs (PCM) report no frame size: each sample lasts one tick.
        t.sampleDuration = par->frame_size > 0 ? par->frame_size : 1;
    }
    t.trackDuration = t.sampleCount * t.sampleDuration;
    t.sttsRuns.clear();
    t.startOffset = 0;
    if (t.timed && t.cluster.Size() > 0 && !TimeSamples(t))
        return false;
    t.trackID = index + 1;
    t.time = mov.time;
    return Representable(t.trackDuration) && Representable(t.startOffset);
}

// `duration`: the longest track's, in the movie's time scale.
void PutMvhd(AVIOContext* pb, const MOVContext& mov, int64_t duration)
{
    int maxTrackID = 0;
    for (int i = 0; i < mov.nb_streams; ++i)
        if (mov.tracks[i].entry > 0)
            maxTrackID = std::max(maxTrackID, mov.tracks[i].trackID);
    avio_wb32(pb, 108);
    PutTag(pb, "mvhd");
    avio_wb32(pb, 0);
    avio_wb32(pb, static_cast<uint32_t>(mov.time));
    avio_wb32(pb, static_cast<uint32_t>(mov.time));
    avio_wb32(pb, kMovieTimescale);
    avio_wb32(pb, static_cast<uint32_t>(duration));
    avio_wb32(pb, 0x00010000);        // rate 1.0
    avio_wb16(pb, 0x0100);            // volume 1.0
    PutZeros(pb, 10);
    const uint32_t m[9] = {0x00010000, 0, 0, 0, 0x00010000, 0, 0, 0, 0x40000000};
    for (uint32_t v : m)
        avio_wb32(pb, v);
    PutZeros(pb, 24);                 // preview, poster, selection and current time
    avio_wb32(pb, maxTrackID + 1);
}

} // namespace

int64_t mov_write_moov_tag(MuxContext& s)
{
    MOVContext& mov = s.priv;
    AVIOContext* pb = s.pb;
    mov.timescale = kMovieTimescale;
    int64_t length = 0;
    bool samples = false;
    for (int i = 0; i < mov.nb_streams; ++i) {
        if (mov.tracks[i].entry <= 0)
            continue;
        samples = true;
        if (!SetTrackTiming(mov, mov.tracks[i], i))
            return -1;
        length = std::max(length, mov_presentation_duration(mov.tracks[i]));
    }
    // Samples that play for no time at all: a file that says it lasts 0 s.
    if (samples && length <= 0)
        return -1;

    const int64_t pos = BeginBox(pb, "moov");
    PutMvhd(pb, mov, length);
    if (mov.mode == MODE_DOCOMO)
        mov_write_docomo_tag(pb);
    for (int i = 0; i < mov.nb_streams; ++i)
        if (mov.tracks[i].entry > 0)
            mov_write_trak_tag(pb, mov, mov.tracks[i]);
    if (mov.mode == MODE_PSP)
        mov_write_psp_udta_tag(s);
    else
        mov_write_udta_tag(s);

    if (mov.m_ident)
        return 0;  // size 0: "moov" runs to the end of the file
    return EndBox(pb, pos);
}

} // namespace mvx
