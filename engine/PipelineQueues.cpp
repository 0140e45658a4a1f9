/*
 * Connects a reader, per-lane decoding and encoding stages and one writer through bounded per-lane
 * queues under a single mutex. Each input packet gets a tag that rises in reading order and stays
 * open until CompleteTag retires it; frames and encoded packets carry their input's tag. The
 * writer takes the oldest-tagged encoded packet only when no other lane could still make an older
 * one, so output keeps reading order across lanes. A full queue blocks its producer until it is
 * half empty, and Abort releases every waiter.
 */
#include "engine/PipelineQueues.h"

#include <algorithm>

namespace mvx::engine {

namespace {
// Wakes the thread waiting on `cv`, if `waits`.
void WakeIf(bool waits, std::condition_variable& cv)
{
    if (waits)
        cv.notify_one();
}
} // namespace

// m_runTaken holds one scratch counter per lane for WritableRun, sized here so nothing is
// allocated later under the lock.
PipelineQueues::PipelineQueues(size_t lanes) : m_lanes(lanes), m_runTaken(lanes) {}

bool PipelineQueues::PushPacket(size_t lane, const AVPacket* packet)
{
    // The packet is referenced before the lock is taken, so this allocation never holds up the
    // other threads.
    PacketPtr copy = MakePacket();
    if (av_packet_ref(copy.get(), packet) < 0) {
        Abort("Out of memory while reading the input");
        return false;
    }
    std::unique_lock<std::mutex> lock(m_lock);
    Lane& l = m_lanes[lane];
    // An empty lane always accepts, so one packet larger than kInputBytes cannot block forever.
    // Once full, the reader waits until the lane is half empty: with a limit of 8 packets, until 4
    // remain.
    const bool full = !l.inputs.empty() && (l.inputs.size() >= kInputPackets || l.inputBytes >= kInputBytes);
    if (full && !m_aborted) {
        l.readerWaits = true;
        l.inputRoom.wait(lock, [&] { return m_aborted || InputHalfEmpty(l); });
        l.readerWaits = false;
    }
    if (m_aborted)
        return false;
    Input in;
    // Tags rise across all lanes. The tag also goes on the lane's open list, so Writable knows
    // this lane may still produce output for it.
    in.tag = m_nextTag++;
    in.packet = std::move(copy);
    l.inputBytes += static_cast<size_t>(in.packet->size);
    l.open.push_back(in.tag);
    l.inputs.push_back(std::move(in));
    l.inputReady.notify_one();
    return true;
}

void PipelineQueues::CloseInputs(bool dropQueued)
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (size_t i = 0; i < m_lanes.size(); ++i) {
        Lane& l = m_lanes[i];
        if (dropQueued) {
            // The waiting packets are the newest tags the lane holds.
            for (size_t n = 0; n < l.inputs.size(); ++n)
                l.open.pop_back();
            l.inputs.clear();
            l.inputBytes = 0;
        }
        Input end;
        // Each lane's end marker has no packet and a tag of its own; when CompleteTag sees it, the
        // lane counts as ended.
        end.tag = kEndTag + static_cast<int64_t>(i);
        l.open.push_back(end.tag);
        l.inputs.push_back(std::move(end));
        l.inputReady.notify_one();
    }
    // Dropped open tags can make queued packets writable, so the writer checks again.
    m_writerWake.notify_one();
}

bool PipelineQueues::PopPacket(size_t lane, Input& out)
{
    std::unique_lock<std::mutex> lock(m_lock);
    Lane& l = m_lanes[lane];
    l.inputReady.wait(lock, [&] { return m_aborted || !l.inputs.empty(); });
    if (m_aborted)
        return false;
    out = std::move(l.inputs.front());
    l.inputs.pop_front();
    if (out.packet)
        l.inputBytes -= static_cast<size_t>(out.packet->size);
    WakeIf(l.readerWaits && InputHalfEmpty(l), l.inputRoom);
    return true;
}

bool PipelineQueues::PushFrame(size_t lane, int64_t tag, AVFrame* frame, int64_t length)
{
    FramePtr moved = MakeFrame();
    av_frame_move_ref(moved.get(), frame);
    std::unique_lock<std::mutex> lock(m_lock);
    Lane& l = m_lanes[lane];
    // The decoder blocks at kFrames queued frames and resumes once half of them are gone, the same
    // hysteresis as the input side.
    if (l.frames >= kFrames && !m_aborted) {
        l.decoderWaits = true;
        l.decodedRoom.wait(lock, [&] { return m_aborted || l.frames <= kFrames / 2; });
        l.decoderWaits = false;
    }
    if (m_aborted)
        return false;
    l.decoded.push_back(Decoded{tag, std::move(moved), length});
    ++l.frames;
    l.decodedReady.notify_one();
    return true;
}

void PipelineQueues::EndPacket(size_t lane, int64_t tag)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Lane& l = m_lanes[lane];
    // A null frame marks that every frame of this tag has been pushed. It is not counted in frames
    // and never waits for room, so the marker cannot stall.
    l.decoded.push_back(Decoded{tag, nullptr, 0});
    l.decodedReady.notify_one();
}

bool PipelineQueues::PopFrame(size_t lane, Decoded& out)
{
    std::unique_lock<std::mutex> lock(m_lock);
    Lane& l = m_lanes[lane];
    l.decodedReady.wait(lock, [&] { return m_aborted || !l.decoded.empty(); });
    if (m_aborted)
        return false;
    out = std::move(l.decoded.front());
    l.decoded.pop_front();
    if (out.frame) {
        --l.frames;
        WakeIf(l.decoderWaits && l.frames <= kFrames / 2, l.decodedRoom);
    }
    return true;
}

bool PipelineQueues::PushEncoded(size_t lane, int64_t tag, AVPacket* packet, AVRational timeBase)
{
    PacketPtr moved = MakePacket();
    av_packet_move_ref(moved.get(), packet);
    std::unique_lock<std::mutex> lock(m_lock);
    Lane& l = m_lanes[lane];
    // An empty queue always has room, so a single oversized packet still passes.
    const auto room = [&] {
        return l.encoded.empty() || (l.encoded.size() < kEncodedPackets && l.encodedBytes < kEncodedBytes);
    };
    if (!room() && !m_aborted) {
        l.encoderWaits = true;
        // The writer is woken first: while this encoder waits with fewer than kWriteBatch packets
        // queued, WriterHasWork is true, so the writer drains this lane without waiting for a full
        // batch.
        WakeWriter();
        l.encodedRoom.wait(lock, [&] { return m_aborted || EncodedHalfEmpty(l); });
        l.encoderWaits = false;
    }
    if (m_aborted)
        return false;
    l.encodedBytes += static_cast<size_t>(moved->size);
    l.encoded.push_back(Encoded{lane, tag, std::move(moved), timeBase});
    WakeWriter();
    return true;
}

void PipelineQueues::CompleteTag(size_t lane, int64_t tag)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Lane& l = m_lanes[lane];
    // Only the front tag is retired; completing any other tag leaves the open list unchanged.
    if (!l.open.empty() && l.open.front() == tag)
        l.open.pop_front();
    if (IsEndTag(tag))
        l.ended = true;
    WakeWriter();
}

bool PipelineQueues::InputHalfEmpty(const Lane& l)
{
    return l.inputs.size() <= kInputPackets / 2 && l.inputBytes <= kInputBytes / 2;
}

bool PipelineQueues::EncodedHalfEmpty(const Lane& l)
{
    return l.encoded.size() <= kEncodedPackets / 2 && l.encodedBytes <= kEncodedBytes / 2;
}

bool PipelineQueues::Writable(size_t lane, int64_t tag, const std::vector<size_t>* taken) const
{
    // A candidate fails only when another lane that has not ended, with nothing queued beyond
    // `taken`, holds an open tag older than the candidate's; that lane may still produce a packet
    // that must go first.
    for (size_t i = 0; i < m_lanes.size(); ++i) {
        const Lane& l = m_lanes[i];
        // A lane with a packet queued holds nothing older than its packet,
        // and the candidate is the oldest queued packet.
        if (i == lane || l.ended || (taken ? (*taken)[i] : 0) < l.encoded.size())
            continue;
        // Whatever the lane still makes carries its oldest open tag or a later one.
        if (!l.open.empty() && l.open.front() < tag)
            return false;
    }
    return true;
}

size_t PipelineQueues::WritableRun(size_t limit) const
{
    // The writer's choices played ahead: `m_runTaken` counts the packets
    // each lane would have given up so far.
    std::fill(m_runTaken.begin(), m_runTaken.end(), 0);
    // Each round picks the oldest packet left after those already counted and stops at the first
    // one that is not writable, so the result is how many packets could be written in a row, up to
    // limit.
    size_t run = 0;
    while (run < limit) {
        const size_t next = OldestQueued(&m_runTaken);
        if (next == m_lanes.size() || !Writable(next, m_lanes[next].encoded[m_runTaken[next]].tag, &m_runTaken))
            break;
        ++m_runTaken[next];
        ++run;
    }
    return run;
}

size_t PipelineQueues::OldestQueued(const std::vector<size_t>* taken) const
{
    size_t oldest = m_lanes.size();
    int64_t oldestTag = 0;
    for (size_t i = 0; i < m_lanes.size(); ++i) {
        const std::deque<Encoded>& q = m_lanes[i].encoded;
        const size_t at = taken ? (*taken)[i] : 0;
        if (at < q.size() && (oldest == m_lanes.size() || q[at].tag < oldestTag)) {
            oldest = i;
            oldestTag = q[at].tag;
        }
    }
    return oldest;
}

bool PipelineQueues::WriterHasWork() const
{
    bool allEnded = true, laneWaits = false;
    for (const Lane& l : m_lanes) {
        allEnded = allEnded && l.ended;
        // A lane that waits with a batch or more queued is freed by the
        // batches; one whose few packets fill its bytes needs the writer now.
        laneWaits = laneWaits || (l.encoderWaits && l.encoded.size() < kWriteBatch);
    }
    if (m_aborted || allEnded)
        return true;
    // The first packet goes out at once: the progress shows from the start.
    const size_t run = WritableRun(kWriteBatch);
    // A full batch always wakes the writer. A shorter run wakes it only when an encoder is blocked
    // with fewer than kWriteBatch packets queued, or when nothing has been written yet.
    return run >= kWriteBatch || (run > 0 && (laneWaits || !m_written));
}

void PipelineQueues::WakeWriter()
{
    WakeIf(m_writerWaits && WriterHasWork(), m_writerWake);
}

PipelineQueues::Next PipelineQueues::NextEncoded(Encoded& out, std::chrono::milliseconds wait)
{
    // The deadline is fixed once, so checking again after a wakeup does not extend the total wait.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        if (m_aborted)
            return Next::Aborted;
        const size_t next = OldestQueued(nullptr);
        if (next == m_lanes.size()) {
            // Done only when no lane has a packet queued and every lane has ended.
            if (std::all_of(m_lanes.begin(), m_lanes.end(), [](const Lane& l) { return l.ended; }))
                return Next::Done;
        } else if (Writable(next, m_lanes[next].encoded.front().tag)) {
            Lane& oldest = m_lanes[next];
            out = std::move(oldest.encoded.front());
            oldest.encoded.pop_front();
            oldest.encodedBytes -= static_cast<size_t>(out.packet->size);
            WakeIf(oldest.encoderWaits && EncodedHalfEmpty(oldest), oldest.encodedRoom);
            m_written = true;
            return Next::Packet;
        }
        m_writerWaits = true;
        // A timeout returns Idle, so the caller regains control even when there is nothing to
        // write.
        const bool woken = m_writerWake.wait_until(lock, deadline, [&] { return WriterHasWork(); });
        m_writerWaits = false;
        if (!woken)
            return Next::Idle;
    }
}

void PipelineQueues::Abort(const std::string& error)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_aborted = true;
    if (m_error.empty())
        m_error = error;
    // Every condition variable is notified, so a thread blocked on any queue sees m_aborted and
    // returns false.
    for (Lane& l : m_lanes) {
        l.inputReady.notify_all();
        l.inputRoom.notify_all();
        l.decodedReady.notify_all();
        l.decodedRoom.notify_all();
        l.encodedRoom.notify_all();
    }
    m_writerWake.notify_all();
}

bool PipelineQueues::Aborted() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_aborted;
}

std::string PipelineQueues::Error() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_error;
}

} // namespace mvx::engine
