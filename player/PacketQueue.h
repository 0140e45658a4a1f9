// A queue of demuxed packets between the demux thread and one decoder.
//
// Threads: the demux thread puts and empties; the consumer (the video thread,
// or SDL's audio thread for sound) gets, blocking until a packet comes or the
// queue is aborted; the closing thread aborts; the demux thread sets the
// room listener before the consumer starts. `m_mutex` guards every member;
// `m_changed` wakes a blocked Get.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

struct AVPacket;

namespace mvx::player {

class PacketQueue {
public:
    enum class Got { Packet, Flush, Drain, Aborted };

    PacketQueue() = default;
    ~PacketQueue();
    PacketQueue(const PacketQueue&) = delete;
    PacketQueue& operator=(const PacketQueue&) = delete;

    // Takes the packet's content (the queue owns its data); 0, or -1 when
    // the data cannot be kept.
    int Put(AVPacket* packet);
    // Releases every queued packet, then queues a marker that tells the
    // consumer to drop its decoder's buffered state (after a seek).
    void FlushWithMarker();
    // Queues a marker that tells the consumer to drain its decoder (the end
    // of the file: pictures and sound the decoder still holds come out).
    void PutDrainMarker();
    // Blocks until a packet (moved into `out`) or a marker is queued, or the
    // queue is aborted.
    Got Get(AVPacket* out);

    // `onRoom` is called (on the consumer's thread, outside the lock) when a
    // Get leaves the queue holding no more than `limit` bytes where it held
    // more, or leaves it empty: the reader, which stops while a queue holds
    // more, may go on.
    void SetRoomListener(int limit, std::function<void()> onRoom);

    // Makes Get return Aborted from now on, waking a blocked consumer.
    void Abort();
    // Empties the queue and clears the abort (a component being opened).
    void Start();
    void Clear();

    bool Aborted() const;
    int Bytes() const;
    int Count() const;

private:
    struct Entry {
        AVPacket* packet;  // null for a marker
        Got marker;
    };
    void ClearLocked();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Entry> m_entries;
    int m_bytes = 0;
    int m_count = 0;
    bool m_abort = false;
    int m_roomLimit = 0;
    std::function<void()> m_onRoom;
};

} // namespace mvx::player
