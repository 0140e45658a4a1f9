#include "player/VideoState.h"

#include "player/Demuxer.h"
#include "player/KeptPicture.h"
#include "player/Letterbox.h"
#include "player/OffscreenSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>

extern "C" {
#include <libavutil/time.h>
}

namespace mvx::player {

namespace {

constexpr int kMinRefreshMs = 10;
constexpr int kAudioOnlyRefreshMs = 40;
constexpr int kIdleRefreshMs = 100;
constexpr double kMinRefreshSeconds = 0.010;
constexpr double kSyncThresholdSeconds = 0.01;
constexpr double kNoSyncSeconds = 10.0;

std::atomic<uint32_t> g_nextSerial{1};

} // namespace

VideoState::VideoState(const std::string& path, const AVInputFormat* forced, Links links)
    : m_fileName(path.substr(0, 1023)),
      m_forced(forced),
      m_links(std::move(links)),
      m_serial(g_nextSerial.fetch_add(1)),
      m_audio(*this, m_pause.Flag(), *m_links.volume),
      m_video(m_pause, m_pictures)
{
}

std::unique_ptr<VideoState> VideoState::stream_open(const std::string& path,
                                                    const AVInputFormat* forced, Links links)
{
    static const std::atomic<int> kOn{1};
    static const std::atomic<int> kOff{0};
    if (!links.volume)
        links.volume = &kOn;
    if (!links.dvdSwitch)
        links.dvdSwitch = &kOff;
    if (!links.kept)
        links.kept = &KeptPicture::Process();
    std::unique_ptr<VideoState> vs(new VideoState(path, forced, std::move(links)));
    if (vs->m_links.surface) {
        vs->m_surfaceW = vs->m_links.surface->Width();
        vs->m_surfaceH = vs->m_links.surface->Height();
    }
    try {
        vs->m_demux = std::thread([s = vs.get()] { Demuxer(*s).decode_thread(); });
    } catch (const std::system_error&) {
        return nullptr;
    }
    return vs;
}

VideoState::~VideoState()
{
    do_exit();
}

void VideoState::do_exit()
{
    m_abort = true;
    m_seek.Abort();
    if (m_demux.joinable())
        m_demux.join();
    m_pictures.Start();  // releases a picture still waiting in the slot
}

void VideoState::toggle_pause()
{
    const bool pausing = !m_pause.Paused();
    {
        std::lock_guard<std::mutex> lock(m_clockMutex);
        const int64_t now = av_gettime_relative();
        if (pausing) {
            m_pausedAt = now;
        } else {
            // The time spent paused does not count: the shown picture's
            // clock and the frame timer carry on from where they stood.
            const int64_t pausedFor = now - m_pausedAt;
            if (m_curMoment != 0)
                m_curMoment += pausedFor;
            m_frameTimerShiftUs += pausedFor;
        }
    }
    m_pause.Set(pausing);
}

void VideoState::stream_seek(int64_t targetUs)
{
    m_seek.Request(targetUs);
}

double VideoState::VideoClock() const
{
    std::lock_guard<std::mutex> lock(m_clockMutex);
    if (m_pause.Paused() || m_curMoment == 0)
        return m_curPts;
    return m_curPts + (av_gettime_relative() - m_curMoment) / 1e6;
}

double VideoState::get_master_clock() const
{
    switch (m_syncType) {
    case kSyncVideo:
        return m_videoOpen.load() ? VideoClock() : AudioClock();
    case kSyncAudio:
        return m_audioOpen.load() ? AudioClock() : VideoClock();
    default:
        return VideoClock();
    }
}

bool VideoState::AudioFollowsMaster() const
{
    return (m_syncType == kSyncVideo && m_videoOpen.load()) || m_syncType == kSyncExternal;
}

int VideoState::Refresh()
{
    if (!m_videoOpen.load())
        return m_audioOpen.load() ? kAudioOnlyRefreshMs : kIdleRefreshMs;
    if (!m_frameTimerSet) {
        m_frameTimer = m_videoOpenTime.load() / 1e6;
        m_frameTimerSet = true;
    }
    m_frameTimer += m_frameTimerShiftUs.exchange(0) / 1e6;
    if (m_pictures.Empty())
        return kMinRefreshMs;

    const Picture& picture = m_pictures.Front();
    const int64_t now = av_gettime_relative();
    {
        std::lock_guard<std::mutex> lock(m_clockMutex);
        m_curPts = picture.pts;
        m_curMoment = now;
    }
    double delay = picture.pts - m_lastPts;
    if (delay <= 0.0 || delay >= 1.0)
        delay = m_lastDelay;
    m_lastDelay = delay;
    m_lastPts = picture.pts;

    if ((m_syncType == kSyncAudio && m_audioOpen.load()) || m_syncType == kSyncExternal) {
        const double diff = picture.pts - get_master_clock();
        const double threshold = std::max(kSyncThresholdSeconds, delay);
        if (std::fabs(diff) < kNoSyncSeconds) {
            if (diff <= -threshold)
                delay = 0.0;
            else if (diff >= threshold)
                delay = 2 * delay;
        }
    }
    m_frameTimer += delay;
    const double actual = m_frameTimer - now / 1e6;
    const int next = actual < kMinRefreshSeconds ? kMinRefreshMs
                                                 : static_cast<int>(actual * 1000 + 0.5);
    ShowPicture(picture);
    m_pictures.Pop();
    m_shown++;
    return next;
}

void VideoState::ShowPicture(const Picture& picture)
{
    const AVFrame* f = picture.frame.get();
    if (!f)
        return;
    const float aspect =
        DisplayAspect(picture.sampleAspect, f->width, f->height, m_links.dvdSwitch->load() != 0);
    if (m_links.surface)
        m_links.surface->Draw(f, ComputeLetterbox(aspect, m_surfaceW, m_surfaceH));
    m_links.kept->Keep(f, aspect);
}

} // namespace mvx::player
