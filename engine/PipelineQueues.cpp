#include "engine/PipelineQueues.h"

namespace mvx::engine {

PipelineQueues::PipelineQueues(size_t lanes) : m_lanes(lanes) {}

bool PipelineQueues::PushPacket(size_t lane, const AVPacket* packet)
{
    PacketPtr copy = MakePacket();
    if (av_packet_ref(copy.get(), packet) < 0) {
        Abort("Out of memory while reading the input");
        return false;
    }
    std::unique_lock<std::mutex> lock(m_lock);
    Lane& l = m_lanes[lane];
    l.inputRoom.wait(lock, [&] {
        return m_aborted || l.inputs.empty() || (l.inputs.size() < kInputPackets && l.inputBytes < kInputBytes);
    });
    if (m_aborted)
        return false;
    Input in;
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
        end.tag = kEndTag + static_cast<int64_t>(i);
        l.open.push_back(end.tag);
        l.inputs.push_back(std::move(end));
        l.inputReady.notify_one();
    }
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
    l.inputRoom.notify_one();
    return true;
}

bool PipelineQueues::PushFrame(size_t lane, int64_t tag, AVFrame* frame, int64_t length)
{
    FramePtr moved = MakeFrame();
    av_frame_move_ref(moved.get(), frame);
    std::unique_lock<std::mutex> lock(m_lock);
    Lane& l = m_lanes[lane];
    l.decodedRoom.wait(lock, [&] { return m_aborted || l.frames < kFrames; });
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
        l.decodedRoom.notify_one();
    }
    return true;
}

bool PipelineQueues::PushEncoded(size_t lane, int64_t tag, AVPacket* packet, AVRational timeBase)
{
    PacketPtr moved = MakePacket();
    av_packet_move_ref(moved.get(), packet);
    std::unique_lock<std::mutex> lock(m_lock);
    Lane& l = m_lanes[lane];
    l.encodedRoom.wait(lock, [&] {
        return m_aborted || l.encoded.empty() ||
               (l.encoded.size() < kEncodedPackets && l.encodedBytes < kEncodedBytes);
    });
    if (m_aborted)
        return false;
    l.encodedBytes += static_cast<size_t>(moved->size);
    l.encoded.push_back(Encoded{lane, tag, std::move(moved), timeBase});
    m_writerWake.notify_one();
    return true;
}

void PipelineQueues::CompleteTag(size_t lane, int64_t tag)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Lane& l = m_lanes[lane];
    if (!l.open.empty() && l.open.front() == tag)
        l.open.pop_front();
    if (IsEndTag(tag))
        l.ended = true;
    m_writerWake.notify_one();
}

bool PipelineQueues::Writable(size_t lane, int64_t tag) const
{
    for (size_t i = 0; i < m_lanes.size(); ++i) {
        const Lane& l = m_lanes[i];
        // A lane with a packet queued holds nothing older than its packet,
        // and the candidate is the oldest queued packet.
        if (i == lane || l.ended || !l.encoded.empty())
            continue;
        // Whatever the lane still makes carries its oldest open tag or a later one.
        if (!l.open.empty() && l.open.front() < tag)
            return false;
    }
    return true;
}

PipelineQueues::Next PipelineQueues::NextEncoded(Encoded& out, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        if (m_aborted)
            return Next::Aborted;
        Lane* oldest = nullptr;
        bool allEnded = true;
        for (Lane& l : m_lanes) {
            allEnded = allEnded && l.ended;
            if (!l.encoded.empty() && (!oldest || l.encoded.front().tag < oldest->encoded.front().tag))
                oldest = &l;
        }
        if (oldest && Writable(oldest->encoded.front().lane, oldest->encoded.front().tag)) {
            out = std::move(oldest->encoded.front());
            oldest->encoded.pop_front();
            oldest->encodedBytes -= static_cast<size_t>(out.packet->size);
            oldest->encodedRoom.notify_one();
            return Next::Packet;
        }
        if (!oldest && allEnded)
            return Next::Done;
        if (m_writerWake.wait_until(lock, deadline) == std::cv_status::timeout)
            return Next::Idle;
    }
}

void PipelineQueues::Abort(const std::string& error)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_aborted = true;
    if (m_error.empty())
        m_error = error;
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
