#include "player/VideoDecoder.h"

#include "player/Letterbox.h"
#include "player/OffscreenSurface.h"

#include <cstdio>

extern "C" {
#include <libavformat/avformat.h>
}

namespace mvx::player {

VideoDecoder::VideoDecoder(PauseGate& pause, PictureQueue& pictures, const SyncMaster& master,
                           OffscreenSurface* surface, const std::atomic<int>& dvdSwitch)
    : m_pause(pause), m_master(master), m_pictures(pictures), m_surface(surface),
      m_dvdSwitch(dvdSwitch)
{
}

VideoDecoder::~VideoDecoder()
{
    Close();
}

bool VideoDecoder::Open(AVFormatContext* ic, AVStream* stream, const DecoderOptions& options,
                        const std::string& fileName)
{
    m_decoder = OpenDecoder(stream->codecpar, options);
    if (!m_decoder)
        return false;
    m_ic = ic;
    m_stream = stream;
    m_index = stream->index;
    m_fileName = fileName;
    m_raw = stream->codecpar->codec_id == AV_CODEC_ID_RAWVIDEO;
    const AVRational rate = av_guess_frame_rate(ic, stream, nullptr);
    m_frameDelay = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 0.04;
    m_videoClock = 0.0;
    m_afterSeek = false;
    m_stopping = false;
    m_queue.Start();
    m_pictures.Start();
    m_thread = std::thread([this] { video_thread(); });
    return true;
}

void VideoDecoder::Close()
{
    if (!m_thread.joinable()) {
        m_decoder.reset();
        return;
    }
    m_stopping = true;
    m_queue.Abort();
    m_pictures.Abort();
    m_pause.Wake();
    m_thread.join();
    m_queue.Clear();
    m_decoder.reset();
    m_stream = nullptr;
    m_index = -1;
    m_ic = nullptr;
}

void VideoDecoder::video_thread()
{
    AVPacket* packet = av_packet_alloc();
    AVFrame* decoded = av_frame_alloc();
    for (;;) {
        m_pause.WaitWhilePaused([this] { return m_stopping.load(); });
        const PacketQueue::Got what = m_queue.Get(packet);
        if (what == PacketQueue::Got::Aborted)
            break;
        if (what == PacketQueue::Got::Flush) {
            m_decoder->Flush();
            m_afterSeek = true;
            m_seek = m_master.LatestSeek();
            continue;
        }
        if (what == PacketQueue::Got::Drain && m_raw)
            continue;
        const bool go = HandlePacket(what == PacketQueue::Got::Drain ? nullptr : packet, decoded);
        av_packet_unref(packet);
        if (!go)
            break;
    }
    av_frame_free(&decoded);
    av_packet_free(&packet);
}

bool VideoDecoder::HandlePacket(AVPacket* packet, AVFrame* decoded)
{
    const double tb = av_q2d(m_stream->time_base);
    if (m_raw) {
        std::string why;
        const AVCodecParameters* par = m_stream->codecpar;
        FramePtr raw = RawPicture(packet, static_cast<AVPixelFormat>(par->format), par->width,
                                  par->height, why);
        if (!raw) {
            std::fprintf(stderr, "%s: %s\n", m_fileName.c_str(), why.c_str());
            return true;
        }
        return queue_picture(raw.get(), packet->pts != AV_NOPTS_VALUE, packet->pts * tb, 0);
    }
    if (m_decoder->SendPacket(packet) < 0)  // null: drain
        return true;  // a packet that does not decode is skipped
    while (m_decoder->ReceiveFrame(decoded) == 0) {
        const int64_t ts = decoded->best_effort_timestamp;
        const bool go = queue_picture(decoded, ts != AV_NOPTS_VALUE, ts * tb, decoded->repeat_pict);
        av_frame_unref(decoded);
        if (!go)
            return false;
    }
    return true;
}

bool VideoDecoder::queue_picture(const AVFrame* picture, bool timed, double pts,
                                 int repeatFields)
{
    // A picture without a time comes one frame after the one before. A
    // picture at time 0 has a time: the first one after a seek to the start
    // must not take the prediction from the place left.
    if (timed)
        m_videoClock = pts;
    else
        pts = m_videoClock;
    const double frameDelay = m_frameDelay.load();
    m_videoClock += frameDelay + repeatFields * frameDelay * 0.5;

    // The picture is made ready for the screen before the wait for the
    // slot: now, right after decoding, its pixels are still in this core's
    // cache, and it is ready the moment the slot empties.
    Picture p;
    p.frame = m_converter.ToYuv420(picture);
    if (!p.frame)
        return true;  // dropped
    p.pts = pts;
    p.aspect = DisplayAspect(av_guess_sample_aspect_ratio(m_ic, m_stream, const_cast<AVFrame*>(picture)),
                             p.frame->width, p.frame->height, m_dvdSwitch.load() != 0);
    if (m_surface)
        p.image = m_surface->Prepare(
            p.frame.get(), ComputeLetterbox(p.aspect, m_surface->Width(), m_surface->Height()));
    if (!m_pictures.WaitForRoom())
        return false;
    p.afterSeek = m_afterSeek;
    p.seek = m_seek;  // of every picture: one from before the latest seek is stale
    m_afterSeek = false;
    m_pictures.Put(std::move(p));
    return true;
}

} // namespace mvx::player
