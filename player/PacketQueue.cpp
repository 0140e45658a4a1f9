/*
 * Keeps moved-in packets and flush or drain markers in one deque under `m_mutex`. Put and the two
 * marker calls append an entry and wake one waiting Get, and Get hands entries out in order. The
 * byte and count totals cover packets only, since a marker carries none. Get calls the room
 * listener after dropping the lock, so the listener may take other locks.
 */
#include "player/PacketQueue.h"

extern "C" {
#include <libavcodec/packet.h>
}

namespace mvx::player {

PacketQueue::~PacketQueue()
{
    ClearLocked();
}

int PacketQueue::Put(AVPacket* packet)
{
    AVPacket* own = av_packet_alloc();
    if (!own)
        return -1;
    av_packet_move_ref(own, packet);
    // The queue must own the data, so a packet that only borrows its bytes gets its own copy here;
    // on failure the moved-in content is freed with the wrapper.
    if (av_packet_make_refcounted(own) < 0) {
        av_packet_free(&own);
        return -1;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.push_back({own, Got::Packet});
        m_count++;
        m_bytes += own->size;
    }
    m_changed.notify_one();
    return 0;
}

void PacketQueue::FlushWithMarker()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ClearLocked();
        // Pushed after the clear so the marker is the first entry the consumer meets, even when
        // nothing was queued before.
        m_entries.push_back({nullptr, Got::Flush});
    }
    m_changed.notify_one();
}

void PacketQueue::PutDrainMarker()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.push_back({nullptr, Got::Drain});
    }
    m_changed.notify_one();
}

PacketQueue::Got PacketQueue::Get(AVPacket* out)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // Abort is checked before the entries, so packets still queued are never handed out once
        // aborted.
        if (m_abort)
            return Got::Aborted;
        if (!m_entries.empty()) {
            const Entry e = m_entries.front();
            m_entries.pop_front();
            AVPacket* packet = e.packet;
            // Markers leave the byte and count totals untouched.
            if (!packet)
                return e.marker;
            // Taken before the subtraction so the listener fires only on a crossing: with a limit
            // of 1000 and 1200 bytes held, a 300-byte packet leaves 900 and fires; from 900 held
            // it fires only when the queue empties.
            const bool wasFull = m_onRoom && m_bytes > m_roomLimit;
            m_count--;
            m_bytes -= packet->size;
            av_packet_move_ref(out, packet);
            av_packet_free(&packet);
            // Room again, or empty: a reader held back by the other queue
            // may go on too.
            if (m_onRoom && ((wasFull && m_bytes <= m_roomLimit) || m_count == 0)) {
                // A copy, so a SetRoomListener running once the lock is dropped cannot change the
                // function being called.
                const std::function<void()> onRoom = m_onRoom;
                lock.unlock();
                onRoom();
            }
            return Got::Packet;
        }
        // Any wake-up, spurious or not, loops back to check the abort and the entries again.
        m_changed.wait(lock);
    }
}

void PacketQueue::SetRoomListener(int limit, std::function<void()> onRoom)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_roomLimit = limit;
    m_onRoom = std::move(onRoom);
}

void PacketQueue::Abort()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_abort = true;
    }
    m_changed.notify_all();
}

void PacketQueue::Start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ClearLocked();
    m_abort = false;
}

void PacketQueue::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ClearLocked();
}

void PacketQueue::ClearLocked()
{
    for (Entry& e : m_entries)
        av_packet_free(&e.packet);
    m_entries.clear();
    m_count = 0;
    m_bytes = 0;
}

bool PacketQueue::Aborted() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_abort;
}

int PacketQueue::Bytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bytes;
}

int PacketQueue::Count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_count;
}

} // namespace mvx::player
