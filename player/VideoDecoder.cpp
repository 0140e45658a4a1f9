#include "player/VideoDecoder.h"

#include "player/Letterbox.h"
#include "player/OffscreenSurface.h"

#include "medialib/DisplayTurn.h"

#include <cstdio>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/time.h>
}

namespace mvx::player {

namespace {
// A picture this close before the place sought to counts as at it.
constexpr double kSeekSlackSeconds = 0.001;
// Pictures further than this before the place sought to are a break in the
// timestamps, not the way there: they are shown.
constexpr double kMaxSeekSkipSeconds = 60.0;
constexpr int64_t kMaxDroppingUs = 100000;
} // namespace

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

bool VideoDecoder::Open(AVFormatContext* ic, AVStream* stream, const DecoderOptions& options)
{
    m_decoder = OpenDecoder(stream->codecpar, options);
    if (!m_decoder)
        return false;
    m_ic = ic;
    m_stream = stream;
    m_index = stream->index;
    m_turn = DisplayTurn(stream);
    const AVRational rate = av_guess_frame_rate(ic, stream, nullptr);
    m_frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
    m_videoClock = 0.0;
    m_afterSeek = false;
    m_passed.reset();
    m_lastQueuedUs = 0;
    m_stopping = false;
    m_queue.Start();
    m_pictures.Start();
    m_thread = std::thread([this] { video_thread(); });
    return true;
}

double VideoDecoder::FrameDelay() const
{
    const double rate = m_frameRate.load();
    return rate > 0 ? 1 / rate : 0.04;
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
        // Paused, the picture of a place sought to is still decoded and
        // shown.
        m_pause.WaitWhilePaused([this] {
            return m_stopping.load() || m_afterSeek || m_master.LatestSeek() != m_seek;
        });
        const PacketQueue::Got what = m_queue.Get(packet);
        if (what == PacketQueue::Got::Aborted)
            break;
        if (what == PacketQueue::Got::Flush) {
            m_decoder->Flush();
            m_afterSeek = true;
            m_seek = m_master.LatestSeek();
            m_seekTarget = m_master.LatestSeekTarget();
            m_passed.reset();
            continue;
        }
        const bool drain = what == PacketQueue::Got::Drain;
        bool go = HandlePacket(drain ? nullptr : packet, decoded);
        av_packet_unref(packet);
        // A seek past the last picture shows the last picture.
        if (go && drain && m_afterSeek && m_passed)
            go = queue_picture(m_passed.get(), true, m_passedPts, 0);
        m_passed.reset();
        if (!go)
            break;
    }
    av_frame_free(&decoded);
    av_packet_free(&packet);
}

bool VideoDecoder::HandlePacket(AVPacket* packet, AVFrame* decoded)
{
    const double tb = av_q2d(m_stream->time_base);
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
    const double frameDelay = FrameDelay();
    m_videoClock += frameDelay + repeatFields * frameDelay * 0.5;

    // A seek lands on the key frame before the place asked for: the
    // pictures up to that place are decoded but not shown.
    if (m_afterSeek && pts < m_seekTarget - kSeekSlackSeconds &&
        m_seekTarget - pts < kMaxSeekSkipSeconds && picture != m_passed.get()) {
        m_passed = RefFrame(picture);
        m_passedPts = pts;
        return true;
    }
    if (!m_afterSeek && IsLate(pts))
        return true;  // dropped: the next one is due sooner

    // The picture is made ready for the screen before the wait for the
    // slot: now, right after decoding, its pixels are still in this core's
    // cache, and it is ready the moment the slot empties.
    Picture p;
    p.frame = m_converter.ToYuv420(picture);
    if (!p.frame)
        return true;  // dropped
    p.pts = pts;
    p.turn = m_turn;
    p.aspect = DisplayAspect(av_guess_sample_aspect_ratio(m_ic, m_stream, const_cast<AVFrame*>(picture)),
                             p.frame->width, p.frame->height, m_dvdSwitch.load() != 0, p.turn);
    if (m_surface)
        p.image = m_surface->Prepare(
            p.frame.get(), ComputeLetterbox(p.aspect, m_surface->Width(), m_surface->Height()),
            p.turn);
    if (!m_pictures.WaitForRoom())
        return false;
    // A seek made while this picture was on its way: the new place's
    // pictures come after the decoder's flush.
    if (m_master.LatestSeek() != m_seek)
        return true;
    p.afterSeek = m_afterSeek;
    p.seek = m_seek;  // of every picture: one from before the latest seek is stale
    m_afterSeek = false;
    m_pictures.Put(std::move(p));
    m_lastQueuedUs = av_gettime_relative();
    return true;
}

bool VideoDecoder::IsLate(double pts) const
{
    // A picture whose time the clock has passed already is dropped before
    // it is scaled, so a clip of more pictures a second than the screen
    // shows plays in real time; but a picture is shown at least every
    // tenth of a second, whatever the machine keeps up with.
    // Until the picture of a seek's place shows, the clock reads the place
    // left.
    if (m_pause.Paused() || !m_master.AudioFollowsMaster() || m_master.ClockSeek() != m_seek)
        return false;
    if (av_gettime_relative() - m_lastQueuedUs > kMaxDroppingUs)
        return false;
    return pts < m_master.get_master_clock();
}

} // namespace mvx::player
