/*
 * Encodes AMR-NB through the opencore library behind the engine's FrameEncoder interface. The
 * constructor picks a mode from the bit rate and opens the library state. Send encodes each frame
 * at once and queues the result with its time, and Receive hands the queued results out in order
 * as packets. A null frame passed to Send starts draining: later frames are refused, and once the
 * queue is empty Receive answers end of stream instead of asking for more input.
 */
#include "engine/AmrNbEncoder.h"

#include <cstring>

extern "C" {
#include <opencore-amrnb/interf_enc.h>
#include <libavutil/channel_layout.h>
}

namespace mvx::engine {

namespace {
// Bit rates of the eight AMR-NB modes in ascending order; a mode's index in this table is the mode
// number passed to the encoder.
const int kModeRates[] = {4750, 5150, 5900, 6700, 7400, 7950, 10200, 12200};
}

AmrNbEncoder::AmrNbEncoder(int64_t bitRate)
{
    m_mode = 0;
    // Keeps the last mode whose rate is not above bitRate, so 10000 gives mode 5 (7950); a rate
    // below 4750 leaves mode 0.
    for (int i = 0; i < 8; ++i)
        if (kModeRates[i] <= bitRate)
            m_mode = i;
    m_state = Encoder_Interface_init(0);
}

AmrNbEncoder::~AmrNbEncoder()
{
    if (m_state)
        Encoder_Interface_exit(m_state);
}

int AmrNbEncoder::BitRate() const { return kModeRates[m_mode]; }

int AmrNbEncoder::Send(const AVFrame* frame)
{
    // A null frame is the end of input; the frames already queued can still be received.
    if (!frame) {
        m_draining = true;
        return 0;
    }
    if (m_draining)
        return AVERROR_EOF;
    if (frame->format != AV_SAMPLE_FMT_S16 || frame->nb_samples > kFrameSamples)
        return AVERROR(EINVAL);
    // A short last frame is completed with silence.
    int16_t speech[kFrameSamples] = {0};
    // Copies only the frame's own samples; the rest of the buffer stays zero.
    std::memcpy(speech, frame->data[0], frame->nb_samples * sizeof(int16_t));
    Encoded out;
    out.data.resize(32);
    const int size = Encoder_Interface_Encode(m_state, static_cast<Mode>(m_mode), speech, out.data.data(), 0);
    if (size <= 0)
        return AVERROR_EXTERNAL;
    out.data.resize(size);
    // A frame without a time follows the one before: after a frame at 320, the next one gets 480.
    out.pts = frame->pts != AV_NOPTS_VALUE ? frame->pts : m_nextPts;
    m_nextPts = out.pts + kFrameSamples;
    m_ready.push_back(std::move(out));
    return 0;
}

int AmrNbEncoder::Receive(AVPacket* packet)
{
    if (m_ready.empty())
        return m_draining ? AVERROR_EOF : AVERROR(EAGAIN);
    Encoded& e = m_ready.front();
    int rc = av_new_packet(packet, static_cast<int>(e.data.size()));
    if (rc < 0)
        return rc;
    std::memcpy(packet->data, e.data.data(), e.data.size());
    packet->pts = packet->dts = e.pts;
    packet->duration = kFrameSamples;
    packet->flags |= AV_PKT_FLAG_KEY;
    m_ready.pop_front();
    return 0;
}

int AmrNbEncoder::FillParameters(AVCodecParameters* par) const
{
    par->codec_type = AVMEDIA_TYPE_AUDIO;
    par->codec_id = AV_CODEC_ID_AMR_NB;
    par->sample_rate = kSampleRate;
    // Releases any layout already in the parameters before the mono layout is written over it.
    av_channel_layout_uninit(&par->ch_layout);
    av_channel_layout_default(&par->ch_layout, 1);
    par->format = AV_SAMPLE_FMT_S16;
    par->frame_size = kFrameSamples;
    par->bit_rate = BitRate();
    return 0;
}

} // namespace mvx::engine
