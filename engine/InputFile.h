// The input media of a run: opened through the media layer (so ".dat" files
// and raw AAC files open as they do everywhere in the application), its
// streams read, the video and audio stream to convert chosen.
#pragma once

#include "engine/ClockBreaks.h"
#include "engine/FfmpegPtr.h"
#include "medialib/MediaOpen.h"

#include <deque>
#include <memory>
#include <string>

namespace mvx::engine {

class InputFile {
public:
    // False with `error` naming the problem: missing, unreadable, empty,
    // unrecognised or without streams.
    bool Open(const std::string& path, std::string& error);

    AVFormatContext* Context() const { return m_ctx.get(); }
    int VideoStream() const { return m_video; }  // -1: none
    int AudioStream() const { return m_audio; }
    // A video stream the input holds but that cannot be converted (-1:
    // none), and why, when no usable video stream was found.
    int UnusableVideo() const { return m_unusableVideo; }
    const std::string& UnusableVideoReason() const { return m_unusableReason; }
    // Seconds of media, or a negative number when unknown; for a program or
    // transport stream joined from recordings, the length of all its parts.
    double Duration() const;
    // Where the pictures end, in seconds of media from the input's start;
    // the whole length when the video stream does not say; negative when
    // unknown.
    double VideoEnd() const;
    // Moves the read position to before `seconds` of media time: to a key
    // picture at or before it where the input has a video stream, since
    // what a decoder reads before its first key picture is lost (a program
    // stream's seek lands anywhere in a group of pictures). An input joined
    // from recordings whose clocks start again is read from the beginning
    // of the part that holds the time.
    bool SeekTo(double seconds);
    // 0 with a packet, AVERROR_EOF at the end (also for readers that end
    // their stream with the media layer's I/O error), another negative error.
    // The packets of an input joined from recordings whose clocks start
    // again carry their times on one timeline (ClockBreaks).
    int Read(AVPacket* packet);

private:
    // Reads ahead up to the video stream's first key picture (without
    // pictures: the sound's first packet), keeping what it reads for Read;
    // whether that picture is known to be shown by `target` (microseconds on
    // the input's clock), or reading ahead found none.
    bool KeyPictureBy(int64_t target);
    // Moves the read position into part `part` of a joined input, before
    // `own` (its own clock, microseconds).
    bool SeekInPart(size_t part, int64_t own);

    mvx::InputContextPtr m_ctx;
    int m_video = -1;
    int m_audio = -1;
    int m_unusableVideo = -1;
    std::string m_unusableReason;
    std::deque<PacketPtr> m_ahead;  // read by a seek, not yet handed out
    std::unique_ptr<ClockBreaks> m_breaks;  // also holds the table of the input's parts
};

} // namespace mvx::engine
