// The demux thread of a stream: opens the file through the media layer,
// opens the sound and picture components, reads packets into their queues
// while they have room, carries out seeks, and at the end closes everything
// it opened. A file that cannot be played, or a read error in the middle of
// it, marks the stream failed and calls its failure link.
//
// Threads: decode_thread runs on the demux thread, which alone uses the
// format context; it publishes the file's facts to the stream's atomics.
#pragma once

#include "medialib/MediaOpen.h"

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
    void DoSeek(int64_t targetUs);
    void DumpStreamInfo() const;
    static int decode_interrupt_cb(void* opaque);

    VideoState& m_s;
    InputContextPtr m_ic;
};

} // namespace mvx::player
