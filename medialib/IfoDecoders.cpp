/*
 * Turns the raw packets of the DVD title-set input back into frames. PassThrough keeps the
 * send/receive protocol and a single pending frame, and its subclasses only copy packet bytes into
 * that frame through Fill. Video bytes are three packed planes copied row by row into a YUV420P
 * picture, and audio bytes are interleaved 16-bit stereo copied into one S16 buffer.
 * IfoVideoDecoder and IfoAudioDecoder expose each as a static plugin whose factory builds the
 * decoder from the stream's parameters.
 */
#include "medialib/IfoDecoders.h"

#include "medialib/DiscAccessHelper/PackedYuv420.h"
#include "medialib/IfoInput.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

namespace mvx {

namespace {

// Holds at most one decoded frame between SendPacket and ReceiveFrame.
class PassThrough : public Decoder {
public:
    explicit PassThrough(const char* name) : m_name(name) {}
    ~PassThrough() override { av_frame_free(&m_frame); }
    const char* Name() const override { return m_name; }
    int SendPacket(const AVPacket* packet) override
    {
        // Only one frame can wait at a time: while it does, a new packet is refused with EAGAIN
        // and must be sent again after ReceiveFrame.
        if (m_ready)
            return AVERROR(EAGAIN);
        if (!packet || !packet->data || packet->size <= 0) {
            // A null packet starts draining, so ReceiveFrame reports EOF once no frame waits. An
            // empty non-null packet is accepted and clears draining.
            m_draining = packet == nullptr;
            return 0;
        }
        if (!m_frame && !(m_frame = av_frame_alloc()))
            return AVERROR(ENOMEM);
        // Releases whatever the frame still references, so that av_frame_get_buffer in Fill starts
        // from a blank frame.
        av_frame_unref(m_frame);
        const int rc = Fill(*packet, m_frame);
        if (rc < 0)
            return rc;
        // When rc is 0 the packet is consumed but yields nothing, and the next ReceiveFrame gets
        // EAGAIN.
        if (rc > 0) {
            m_frame->pts = packet->pts;
            m_frame->pkt_dts = packet->dts;
            m_frame->best_effort_timestamp = packet->pts;
            m_frame->pkt_duration = packet->duration;
            m_ready = true;
        }
        return 0;
    }
    int ReceiveFrame(AVFrame* frame) override
    {
        if (!m_ready)
            return m_draining ? AVERROR_EOF : AVERROR(EAGAIN);
        // Moving the reference leaves m_frame blank, ready for the next SendPacket.
        av_frame_move_ref(frame, m_frame);
        m_ready = false;
        return 0;
    }
    void Flush() override
    {
        if (m_frame)
            av_frame_unref(m_frame);
        m_ready = false;
        m_draining = false;
    }

protected:
    // Fills `frame` from the packet: 1 with a frame, 0 for none, < 0 on error.
    virtual int Fill(const AVPacket& packet, AVFrame* frame) = 0;

private:
    const char* m_name;
    AVFrame* m_frame = nullptr;
    bool m_ready = false;
    bool m_draining = false;
};

class VideoPassThrough : public PassThrough {
public:
    VideoPassThrough(int width, int height) : PassThrough("ifo_v"), m_width(width), m_height(height) {}

protected:
    int Fill(const AVPacket& packet, AVFrame* frame) override
    {
        const dah::PackedYuv420 layout{m_width, m_height};
        if (!layout.Valid() || size_t(packet.size) < layout.TotalBytes())
            return 0;  // too short for a picture: none
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = m_width;
        frame->height = m_height;
        if (av_frame_get_buffer(frame, 0) < 0)
            return AVERROR(ENOMEM);
        const uint8_t* src = packet.data;
        const int widths[3] = {m_width, layout.ChromaWidth(), layout.ChromaWidth()};
        const int heights[3] = {m_height, layout.ChromaHeight(), layout.ChromaHeight()};
        for (int p = 0; p < 3; ++p)
            for (int row = 0; row < heights[p]; ++row, src += widths[p])
                std::memcpy(frame->data[p] + int64_t(row) * frame->linesize[p], src, size_t(widths[p]));
        return 1;
    }

private:
    int m_width, m_height;
};

class AudioPassThrough : public PassThrough {
public:
    explicit AudioPassThrough(int sampleRate) : PassThrough("ifo_a"), m_rate(sampleRate) {}

protected:
    int Fill(const AVPacket& packet, AVFrame* frame) override
    {
        constexpr int kFrameBytes = 4;  // two 16-bit channels
        // Bytes that do not make a whole stereo frame are ignored: a 4098-byte packet gives 1024
        // samples per channel.
        const int samples = packet.size / kFrameBytes;
        if (samples <= 0)
            return 0;
        frame->format = AV_SAMPLE_FMT_S16;
        frame->sample_rate = m_rate;
        frame->nb_samples = samples;
        av_channel_layout_default(&frame->ch_layout, 2);
        if (av_frame_get_buffer(frame, 0) < 0)
            return AVERROR(ENOMEM);
        std::memcpy(frame->data[0], packet.data, size_t(samples) * kFrameBytes);
        return 1;
    }

private:
    int m_rate;
};

std::unique_ptr<Decoder> CreateVideo(const AVCodecParameters* params)
{
    return std::make_unique<VideoPassThrough>(params->width, params->height);
}

std::unique_ptr<Decoder> CreateAudio(const AVCodecParameters* params)
{
    return std::make_unique<AudioPassThrough>(params->sample_rate);
}

} // namespace

const DecoderPlugin* IfoVideoDecoder()
{
    // Built on the first call; every later call returns the same address.
    static const DecoderPlugin plugin{"ifo_v", AVMEDIA_TYPE_VIDEO, kIfoVideoCodec, CreateVideo, AV_CODEC_ID_RAWVIDEO};
    return &plugin;
}

const DecoderPlugin* IfoAudioDecoder()
{
    static const DecoderPlugin plugin{"ifo_a", AVMEDIA_TYPE_AUDIO, kIfoAudioCodec, CreateAudio, AV_CODEC_ID_PCM_S16LE};
    return &plugin;
}

} // namespace mvx
