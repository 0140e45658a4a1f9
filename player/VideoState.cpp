#include "player/VideoState.h"

#include "player/Demuxer.h"
#include "player/EventLoop.h"
#include "player/KeptPicture.h"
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
// Paused with nothing to show, the loop looks in rarely: a seek and the
// resume ask for a refresh at once.
constexpr int kPausedRefreshMs = 100;
constexpr double kMinRefreshSeconds = 0.010;
constexpr double kSyncThresholdSeconds = 0.01;
constexpr double kNoSyncSeconds = 10.0;
constexpr double kMaxFrameSeconds = 1.0;
// A picture this late is not caught up with: the timing restarts with it.
constexpr double kResyncSeconds = 0.5;
constexpr double kNoFloor = -1e300;
// A refresh this much later than asked for means the player was held up
// (every thread stopped: a busy or swapping machine, a paused virtual
// machine); what is beyond counts like a pause. Below it, a late refresh is
// only scheduling noise, whose time counts as played.
constexpr int64_t kHoldSlackUs = 250000;
// A read that has waited this long, with nothing left to play, is a stalled
// input (a network share's hiccup, a slow disc, a pipe whose writer
// pauses), not the next packet on its way.
constexpr int64_t kStarvedAfterUs = 100000;

std::atomic<uint32_t> g_nextSerial{1};

} // namespace

VideoState::VideoState(const std::string& path, const AVInputFormat* forced, Links links)
    : m_fileName(path.substr(0, 1023)),
      m_forced(forced),
      m_links(std::move(links)),
      m_serial(g_nextSerial.fetch_add(1)),
      m_audio(*this, m_pause.Flag(), *m_links.volume),
      m_video(m_pause, m_pictures, *this, m_links.surface, *m_links.dvdSwitch)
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
    // The sound's clock stands still from now on as well.
    m_audio.HoldClock(pausing);
    {
        std::lock_guard<std::mutex> lock(m_clockMutex);
        const int64_t now = av_gettime_relative();
        m_clockPaused = pausing;
        if (pausing) {
            m_pausedAt = now;
            m_pausedReading = RunningClockLocked(now);
        } else {
            // The time spent paused does not count: the shown picture's
            // clock and the frame timer carry on from where they stood.
            const int64_t pausedFor = now - m_pausedAt;
            if (m_curMoment != 0)
                m_curMoment += pausedFor;
            m_frameTimerShiftUs += pausedFor;
            m_clockLimit = now + kHoldSlackUs;  // the next refresh comes at once
        }
    }
    m_pause.Set(pausing);
    m_seek.Poke();  // the reader follows the pause
    if (!pausing)
        schedule_refresh(*this, 0);  // the loop may be in a paused stream's long wait
}

void VideoState::stream_seek(int64_t targetUs)
{
    m_seek.Request(targetUs);
}

double VideoState::RunningClockLocked(int64_t nowUs) const
{
    if (m_clockLimit != 0)
        nowUs = std::min(nowUs, m_clockLimit);
    const double raw = m_curMoment != 0 ? m_curPts + (nowUs - m_curMoment) / 1e6 : m_curPts;
    return std::max(raw, m_clockFloor);
}

double VideoState::VideoClock() const
{
    std::lock_guard<std::mutex> lock(m_clockMutex);
    if (m_clockPaused)
        return m_pausedReading;
    return RunningClockLocked(av_gettime_relative());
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
    const int64_t startUs = av_gettime_relative();
    // Nothing is played while the input stalls: the clock waits for it, as
    // it does through a hold, instead of running ahead of the pictures and
    // the sound to come.
    if (Starved(startUs)) {
        StopClock(startUs);
        return ShowDue();
    }
    // The limit covers the refresh's own work too: the player may be held
    // up in the middle of it.
    SetClockLimit(startUs, startUs + kHoldSlackUs);
    const int ms = ShowDue();
    const int64_t endUs = av_gettime_relative();
    SetClockLimit(endUs, endUs + ms * int64_t{1000} + kHoldSlackUs);
    return ms;
}

void VideoState::SetClockLimit(int64_t nowUs, int64_t limitUs)
{
    // Nothing was played while the player was held up (the sound device
    // goes on from where it was): the picture clock and the frame timer
    // carry on from where the clock's limit stopped them, as after a pause.
    // Counted as played, the time held would leave the sound behind and
    // the next picture so late that its timing started afresh.
    std::lock_guard<std::mutex> lock(m_clockMutex);
    if (m_clockLimit != 0 && nowUs > m_clockLimit && !m_clockPaused && m_videoOpen.load()) {
        const int64_t heldFor = nowUs - m_clockLimit;
        if (m_curMoment != 0)
            m_curMoment += heldFor;
        m_frameTimerShiftUs += heldFor;
        m_holds++;
    }
    m_clockLimit = limitUs;
}

bool VideoState::Starved(int64_t nowUs) const
{
    const int64_t since = m_readingSinceUs.load();
    if (since == 0 || nowUs - since < kStarvedAfterUs || !m_videoOpen.load() || m_pause.Paused())
        return false;
    return m_pictures.Empty() && m_video.Queue().Count() == 0 &&
           (!m_audioOpen.load() || m_audio.Queue().Count() == 0);
}

void VideoState::StopClock(int64_t nowUs)
{
    std::lock_guard<std::mutex> lock(m_clockMutex);
    if (m_clockLimit == 0 || m_clockLimit > nowUs)
        m_clockLimit = nowUs;
}

int VideoState::ShowDue()
{
    const bool paused = m_pause.Paused();
    if (!m_videoOpen.load())
        return !m_audioOpen.load() ? kIdleRefreshMs : paused ? kPausedRefreshMs : kAudioOnlyRefreshMs;
    // Paused, only the picture of a place sought to is waited for.
    const int idleMs = paused && m_clockSeek.load() == m_seeks.load() ? kPausedRefreshMs : kMinRefreshMs;
    if (!m_frameTimerSet) {
        m_frameTimer = m_videoOpenTime.load() / 1e6;
        m_lastPts = m_startUs.load() / 1e6;
        m_frameTimerSet = true;
    }
    const double shift = m_frameTimerShiftUs.exchange(0) / 1e6;
    m_frameTimer += shift;
    m_frontDue += shift;
    if (m_pictures.Empty())
        return idleMs;
    Picture& picture = m_pictures.Front();
    // Paused, nothing is shown but the picture of the place sought to: the
    // picture waiting in the slot comes after the resume, unless a seek has
    // made it one of the place left, which makes way for the new place's.
    const bool sought = picture.afterSeek && picture.seek == m_seeks.load();
    if (paused && !sought) {
        if (picture.seek != m_seeks.load()) {
            m_pictures.Pop();
            m_frontTimed = false;
        }
        return idleMs;
    }

    const int64_t nowUs = av_gettime_relative();
    const double now = nowUs / 1e6;
    if (!m_frontTimed) {
        m_frontDue = DueTime(picture, now);
        m_frontTimed = true;
    }
    // Each picture is shown when its time comes, so that the picture after
    // a gap, or after a longer frame time, does not come one picture early.
    // A picture left over from before a seek is shown at once, not waited for.
    const bool stale = !picture.afterSeek && picture.seek != m_seeks.load();
    const double wait = stale ? 0.0 : m_frontDue - now;
    if (wait >= kMinRefreshSeconds)
        return ToMs(wait);
    // Pictures shown late keep their times (the video thread drops those
    // that are late already, so the clock keeps real time); one too late to
    // catch up with restarts the timing.
    double due = stale ? now : m_frontDue;
    if (now - due > kResyncSeconds) {
        due = now;
        m_timingRestarts++;
    }
    m_frameTimer = due;
    m_frontTimed = false;
    ShowPicture(picture, nowUs, static_cast<int64_t>(due * 1e6));
    m_pictures.Pop();
    m_shown++;
    // The next picture most likely comes one frame time on (not a whole
    // hole on, when this one followed a hole).
    return ToMs(m_frameTimer + std::min(m_lastDelay, m_video.FrameDelay()) - now);
}

int VideoState::ToMs(double seconds)
{
    return seconds < kMinRefreshSeconds ? kMinRefreshMs : static_cast<int>(seconds * 1000 + 0.5);
}

double VideoState::DueTime(const Picture& picture, double now)
{
    if (picture.afterSeek) {
        // A new stretch of the file: its timing starts now.
        m_frameTimer = now;
        m_lastPts = picture.pts;
        return now;
    }
    // The first picture is timed from the file's start, where the clock has
    // run from since the picture's decoder opened: one at the start is due
    // at once (a frame time later would hold the clock back a frame behind
    // the sound), and a picture track that starts late waits for its sound.
    // Between pictures a step of 1 s or more is a break in the timestamps,
    // not a frame time.
    const bool first = !m_firstTimed;
    m_firstTimed = true;
    double delay = picture.pts - m_lastPts;
    if (first && delay <= 0.0)
        delay = 0.0;
    else if (delay <= 0.0 || delay >= (first ? kNoSyncSeconds : kMaxFrameSeconds))
        delay = m_lastDelay;
    if (delay > 0.0 && delay < kMaxFrameSeconds)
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
    return m_frameTimer + delay;
}

void VideoState::ShowPicture(Picture& picture, int64_t nowUs, int64_t dueUs)
{
    {
        // The clock runs from the picture's time at the moment it was due,
        // so pictures shown a little late do not slow it down. It never
        // steps back while the pictures follow each other; after a seek, or
        // at a break in the timestamps (a second or more back), it follows
        // the picture.
        std::lock_guard<std::mutex> lock(m_clockMutex);
        const double reading = RunningClockLocked(nowUs);
        m_curPts = picture.pts;
        m_curMoment = dueUs;
        const double raw = m_curPts + (nowUs - m_curMoment) / 1e6;
        if (picture.afterSeek || reading - raw >= kMaxFrameSeconds)
            m_clockFloor = kNoFloor;
        else
            m_clockFloor = std::max(m_clockFloor, reading);
        if (m_clockPaused) {
            // A picture sought while paused: the clock holds its time, and
            // the pause counts from now, so the playing goes on from it.
            m_pausedReading = picture.pts;
            m_pausedAt = nowUs;
        }
    }
    if (const AVFrame* f = picture.frame.get()) {
        if (m_links.surface)
            m_links.surface->Show(std::move(picture.image));
        m_links.kept->Keep(f, picture.aspect, picture.turn);
    }
    // Told last: who sees the seek's picture counted as shown finds it on
    // the surface and kept for a snapshot.
    if (picture.afterSeek)
        m_clockSeek = picture.seek;
}

} // namespace mvx::player
