/*
 * Divides the cores among a conversion's codecs; a positive profile count overrides every method.
 * On 8 cores with pictures and sound: decoder 3, slice encoder 3, whole-picture encoder 8 − 3 − 1
 * = 4, each sound codec 1.
 */
#include "engine/CodecThreads.h"

#include <algorithm>

extern "C" {
#include <libavutil/cpu.h>
}

namespace mvx::engine {

CodecThreads::CodecThreads(int profileThreads, int cores, bool picture, bool sound)
    : m_profile(profileThreads), m_cores(std::max(1, cores)), m_picture(picture), m_sound(sound)
{
}

CodecThreads::CodecThreads(int profileThreads, bool picture, bool sound)
    : CodecThreads(profileThreads, av_cpu_count(), picture, sound)
{
}

int CodecThreads::PictureDecoder() const
{
    if (m_profile > 0)
        return m_profile;
    return std::max(1, m_cores * 3 / 8);
}

int CodecThreads::PictureEncoder(const AVCodec* codec) const
{
    if (m_profile > 0)
        return m_profile;
    // Counts as slice-threaded only without frame or other threading; a null codec takes the
    // remainder.
    const bool slices = codec && (codec->capabilities & AV_CODEC_CAP_SLICE_THREADS) &&
        !(codec->capabilities & (AV_CODEC_CAP_FRAME_THREADS | AV_CODEC_CAP_OTHER_THREADS));
    if (slices)
        return std::max(1, m_cores * 3 / 8);
    return std::max(1, m_cores - PictureDecoder() - (m_sound ? 1 : 0));
}

int CodecThreads::SoundDecoder() const
{
    if (m_profile > 0)
        return m_profile;
    return m_picture ? 1 : 0;
}

int CodecThreads::SoundEncoder() const
{
    if (m_profile > 0)
        return m_profile;
    return m_picture ? 1 : 0;
}

} // namespace mvx::engine
