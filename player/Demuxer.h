// The demux thread of a stream: opens the file through the media layer,
// opens the sound and picture components, reads packets into their queues
// while they have room, carries out seeks, and at the end closes everything
// it opened. A file that cannot be played, or a read error in the middle of
// it, marks the stream failed and calls its failure link. A program or
// transport stream joined from recordings whose clocks each start again is
// played on the one timeline its table of parts lays out, the table the
// list and the engine read: its packets' times are moved onto it, and a
// seek goes into the part that holds the time.
//
// Threads: decode_thread runs on the demux thread, which alone uses the
// format context and the table of its parts; it publishes the file's facts
// to the stream's atomics.
#pragma once

#include "medialib/MediaOpen.h"
#include "medialib/PartClock.h"

#include <deque>
#include <memory>

struct AVPacket;

namespace mvx::player {

class VideoState;

class Demuxer {
public:
    explicit Demuxer(VideoState& stream) : m_s(stream) {}
    void decode_thread();

    // Queue limits: reading pauses while either queue holds more.
    static constexpr int kMaxAudioQueueBytes = 81920;
    static constexpr int kMaxVideoQueueBytes = 1310720;

private:
    bool OpenFile();
    void OpenComponents(int audioIndex, int videoIndex);
    bool stream_component_open(int index);
    void CloseComponents();
    // Reads until the abort; false when a read error ended the file.
    bool ReadLoop();
    // The next packet: one read ahead by a seek, or the next in the file;
    // av_read_frame's result. A joined recording's packets come with their
    // times on the joined timeline.
    int ReadPacket(AVPacket* packet);
    // The next packet in the file, its times mended as ReadPacket's.
    int ReadMended(AVPacket* packet);
    void DoSeek(int64_t targetUs);
    // Moves the read position of a joined recording to before `targetUs`
    // of its joined timeline: into the part that holds it, at a key
    // picture before it (reading the part from its beginning when none is
    // found); false when the input cannot seek there.
    bool SeekJoined(int64_t targetUs);
    // Reads ahead up to the lead stream's first key picture (without
    // pictures: the sound's first packet), keeping what it reads for
    // ReadPacket; whether that picture is known to be shown by `targetUs`,
    // or reading ahead found none.
    bool KeyPictureBy(int64_t targetUs);
    void DumpStreamInfo() const;
    static int decode_interrupt_cb(void* opaque);

    struct PacketFree {
        void operator()(AVPacket* p) const;
    };
    using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;

    VideoState& m_s;
    InputContextPtr m_ic;
    int m_audioIndex = -1;  // the streams whose packets are played
    int m_videoIndex = -1;
    // The parts of a recording joined from parts whose clocks each start
    // again; null for any other file, whose own clock is played.
    std::unique_ptr<PartClock> m_parts;
    std::deque<PacketPtr> m_ahead;  // read by a seek, not yet queued
};

} // namespace mvx::player
