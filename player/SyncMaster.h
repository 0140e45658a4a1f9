// What the sound output asks of the stream it belongs to.
#pragma once

namespace mvx::player {

class SyncMaster {
public:
    virtual ~SyncMaster() = default;
    // True while the sound is to follow the master clock (a video stream is
    // open and the video clock is the master).
    virtual bool AudioFollowsMaster() const = 0;
    virtual double get_master_clock() const = 0;
    // The number of the seek whose pictures the master clock now follows
    // (0 before any seek).
    virtual int ClockSeek() const = 0;
    // How often the player was found held up (every thread stopped for a
    // while, the time held counted like a pause); the sound, which went on
    // from where it was, is then set against the master clock again.
    virtual int Holds() const = 0;
    // The number of the latest seek carried out.
    virtual int LatestSeek() const = 0;
    // Where the latest seek asked to go, seconds in the file's timestamps.
    virtual double LatestSeekTarget() const = 0;
};

} // namespace mvx::player
