// The state of one open file: its clocks, pause and seek requests, the
// picture queue, and the sound and picture components that the demux
// thread (Demuxer) opens.
//
// Threads:
// - stream_open and do_exit run on the player thread; do_exit sets the
//   abort request and joins the demux thread, which closes the components
//   (joining the video thread and closing SDL's audio device) and the file.
// - Refresh runs on the player thread only; it alone uses the frame timer,
//   the last picture time and delay, and the front of the picture queue.
// - toggle_pause, stream_seek, get_master_clock and the file facts (length,
//   start, open) are called from the GUI thread (and the clock also from
//   SDL's audio thread and the player thread).
// Guards: `m_clockMutex` guards the current picture's time and moment, the
// clock's floor and limit and the pause bookkeeping; `m_seek` (SeekRequest)
// guards the seek request and the demux thread's waits, which a seek or the
// abort ends. The flags shared with other threads (abort, paused,
// components open, file facts, frame-timer shift, the seek counts that the
// sound and the refresh compare, the counts of pictures shown, of timing
// restarts and of holds, the moment the reader began waiting for input) are
// atomics. No thread holds two of these locks at once.
#pragma once

#include "player/AudioOutput.h"
#include "player/PauseGate.h"
#include "player/PictureQueue.h"
#include "player/SeekRequest.h"
#include "player/SyncMaster.h"
#include "player/VideoDecoder.h"

#include "medialib/FormatParameters.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct AVInputFormat;

namespace mvx::player {

class OffscreenSurface;
class KeptPicture;

// Master clock choices.
enum SyncType { kSyncAudio = 0, kSyncVideo = 1, kSyncExternal = 2 };

class VideoState : public SyncMaster {
public:
    // What a stream shares with the rest of the player.
    struct Links {
        OffscreenSurface* surface = nullptr;     // may be null
        const std::atomic<int>* volume = nullptr;
        const std::atomic<int>* dvdSwitch = nullptr;
        KeptPicture* kept = nullptr;
        FormatParameters params;                 // handed to the input at open
        bool showStatus = true;                  // stream information on stderr
        // Called on the demux thread when the file cannot be played or a
        // read error ends it (pushes the quit event).
        std::function<void(VideoState&)> onFailure;
    };

    // Sets the stream up and starts the demux thread, which opens the file.
    // Null when the thread cannot be started.
    static std::unique_ptr<VideoState> stream_open(const std::string& path,
                                                   const AVInputFormat* forced, Links links);
    ~VideoState() override;

    // Ends the demux thread (which closes everything it opened). Idempotent.
    void do_exit();

    void toggle_pause();
    bool Paused() const { return m_pause.Paused(); }
    // Requests a seek to `targetUs` (the file's own timestamps; for a
    // recording joined from parts, its joined timeline); a later request
    // replaces one not yet carried out.
    void stream_seek(int64_t targetUs);

    double get_master_clock() const override;
    bool AudioFollowsMaster() const override;
    int ClockSeek() const override { return m_clockSeek.load(); }
    int Holds() const override { return m_holds.load(); }
    int LatestSeek() const override { return m_seeks.load(); }
    double LatestSeekTarget() const override { return m_seekTargetUs.load() / 1e6; }
    double VideoClock() const;
    double AudioClock() const { return m_audio.Clock(); }
    // How often the sound device has asked for sound in this stream.
    int AudioCallbacks() const { return m_audio.Callbacks(); }

    // Facts of the file, known once the demux thread has opened it.
    bool FileOpen() const { return m_fileOpen.load(); }
    int64_t DurationUs() const { return m_durationUs.load(); }
    int64_t StartUs() const { return m_startUs.load(); }
    bool IsDvd() const { return m_isDvd.load(); }
    bool HasVideo() const { return m_videoOpen.load(); }
    bool HasAudio() const { return m_audioOpen.load(); }
    // The video stream's frame rate; 0 when the file has none or names none.
    double FrameRate() const { return m_video.FrameRate(); }
    // True when the file could not be played or a read error ended it.
    bool Failed() const { return m_failed.load(); }

    // Shows the due picture; the milliseconds until the next refresh.
    int Refresh();
    int PicturesShown() const { return m_shown.load(); }
    // How often a picture came too late to catch up with and its timing
    // started afresh (the machine could not keep up).
    int TimingRestarts() const { return m_timingRestarts.load(); }

    const std::string& FileName() const { return m_fileName; }
    uint32_t Serial() const { return m_serial; }

private:
    friend class Demuxer;

    VideoState(const std::string& path, const AVInputFormat* forced, Links links);
    // The refresh without the hold bookkeeping.
    int ShowDue();
    // True while the player has run out of everything to play and the
    // reader has been waiting for the input for a while.
    bool Starved(int64_t nowUs) const;
    // Stops the clock at `nowUs` (unless it stops sooner already); the next
    // refresh that sets a limit counts the time since as held.
    void StopClock(int64_t nowUs);
    // Sets how far the clock may run until the next call; a call that comes
    // after the limit set last finds the player held up, and the time held
    // counts like a pause.
    void SetClockLimit(int64_t nowUs, int64_t limitUs);
    // When the front picture is due; may restart the frame timer.
    double DueTime(const Picture& picture, double now);
    // Shows the picture that was due at `dueUs` (the clock runs from there).
    void ShowPicture(Picture& picture, int64_t nowUs, int64_t dueUs);
    // The video clock's reading at `nowUs`, not held by a pause (but held
    // at the clock's limit).
    double RunningClockLocked(int64_t nowUs) const;
    static int ToMs(double seconds);

    const std::string m_fileName;
    const AVInputFormat* const m_forced;
    Links m_links;
    const uint32_t m_serial;
    const int m_syncType = kSyncVideo;

    std::atomic<bool> m_abort{false};
    PauseGate m_pause;
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_fileOpen{false};
    std::atomic<bool> m_isDvd{false};
    std::atomic<bool> m_audioOpen{false};
    std::atomic<bool> m_videoOpen{false};
    std::atomic<int64_t> m_durationUs{0};
    std::atomic<int64_t> m_startUs{0};
    std::atomic<int64_t> m_videoOpenTime{0};
    std::atomic<int64_t> m_frameTimerShiftUs{0};
    std::atomic<int> m_shown{0};
    std::atomic<int> m_timingRestarts{0};
    std::atomic<int> m_holds{0};
    std::atomic<int> m_seeks{0};      // seeks carried out (demux thread)
    std::atomic<int> m_clockSeek{0};  // the seek of the picture shown last
    std::atomic<int64_t> m_seekTargetUs{0};  // of the latest seek
    // When the reader's current read began; 0 while it is not reading.
    std::atomic<int64_t> m_readingSinceUs{0};

    SeekRequest m_seek;

    mutable std::mutex m_clockMutex;
    double m_curPts = 0.0;       // time of the picture shown last
    int64_t m_curMoment = 0;     // when it was due (0: none yet)
    // The clock never reads less than this while playing on (a picture shown
    // too late to catch up restarts the timing without a step back).
    double m_clockFloor = -1e300;
    // The clock does not run past this moment (0: no limit yet) until the
    // next refresh sets it anew: readings taken after the player was held
    // up, before its refresh has counted the hold, do not count the time
    // held.
    int64_t m_clockLimit = 0;
    bool m_clockPaused = false;
    double m_pausedReading = 0.0;  // what the clock reads while paused
    int64_t m_pausedAt = 0;

    // Player thread only.
    bool m_frameTimerSet = false;
    double m_frameTimer = 0.0;
    double m_lastPts = 0.0;
    double m_lastDelay = 0.04;
    bool m_firstTimed = false;   // a picture has been timed
    bool m_frontTimed = false;   // m_frontDue holds the front picture's time
    double m_frontDue = 0.0;

    PictureQueue m_pictures;
    AudioOutput m_audio;
    VideoDecoder m_video;
    std::thread m_demux;
};

} // namespace mvx::player
