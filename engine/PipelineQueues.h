// The bounded queues between the threads of one conversion pass, and the
// order in which encoded packets leave for the target.
//
// Each converted stream has a lane of three queues: input packets (reader →
// the lane's decoding thread), decoded frames (decoding → encoding thread)
// and encoded packets (encoding thread → writer). Every queue has a bound,
// so a fast stage waits for a slow one and memory stays flat.
//
// Order: every input packet gets a number in reading order (its tag);
// whatever a lane makes while working on a packet carries that packet's tag,
// and what the lanes make once the input has ended carries the lane's end
// tag (higher than any packet's, the lanes in stream order). The writer takes
// the encoded packets in tag order, and takes a packet only once no lane can
// still make one with a lower tag. So the target is laid out exactly as if
// one thread did all the work in reading order, however the threads are
// scheduled. This order cannot deadlock: the lane whose packet the writer
// waits for is always working on a tag it has already been given, and its
// own encoded queue is then empty.
//
// Waking: a thread is woken only when it can do a good stretch of work, not
// at every packet, since each wake-up costs the waking thread (often the one
// every other waits for) a system call and the woken one a switch. A thread
// that found the queue it fills full sleeps until the queue has drained to
// half its bound. The writer sleeps until a batch of packets can be written,
// or any can while a lane that holds fewer than a batch waits for room or
// before the first packet, or every lane has ended, or its wait runs out.
//
// Threads: PushPacket and CloseInputs are called by the reader thread;
// PopPacket, PushFrame and EndPacket by a lane's decoding thread; PopFrame,
// PushEncoded and CompleteTag by the lane's encoding thread;
// NextEncoded by the writer; Abort, Aborted and Error by any thread.
// m_lock guards every member after it; each condition variable is waited
// on under m_lock.
#pragma once

#include "engine/FfmpegPtr.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace mvx::engine {

class PipelineQueues {
public:
    // An input packet, or the end of the input (null packet).
    struct Input {
        int64_t tag = 0;
        PacketPtr packet;
    };
    // A decoded frame, or the mark that the work on `tag` is done at the
    // decoding end (null frame).
    struct Decoded {
        int64_t tag = 0;
        FramePtr frame;
        int64_t length = 0;
    };
    struct Encoded {
        size_t lane = 0;
        int64_t tag = 0;
        PacketPtr packet;
        AVRational timeBase{1, 1};
    };
    enum class Next { Packet, Idle, Done, Aborted };

    explicit PipelineQueues(size_t lanes);
    PipelineQueues(const PipelineQueues&) = delete;
    PipelineQueues& operator=(const PipelineQueues&) = delete;

    // Whether `tag` is a lane's end tag (what it makes after the input ended).
    static bool IsEndTag(int64_t tag) { return tag >= kEndTag; }

    // Queues one input packet for `lane` (the lane gets a reference of its
    // own; the caller's packet is left as it was), waiting for room. False
    // once aborted or out of memory.
    bool PushPacket(size_t lane, const AVPacket* packet);
    // Ends every lane's input. With `dropQueued` the packets still waiting
    // are left out (a stop on request ends quickly).
    void CloseInputs(bool dropQueued);

    // Waits for the lane's next input; false once aborted.
    bool PopPacket(size_t lane, Input& out);
    // Queues a decoded frame (its reference moves) made while working on
    // `tag`, waiting for room. False once aborted.
    bool PushFrame(size_t lane, int64_t tag, AVFrame* frame, int64_t length);
    // The decoding end is done with `tag`.
    void EndPacket(size_t lane, int64_t tag);

    // Waits for the lane's next decoded frame or end mark; false once aborted.
    bool PopFrame(size_t lane, Decoded& out);
    // Queues an encoded packet (its reference moves) made while working on
    // `tag`, waiting for room. False once aborted.
    bool PushEncoded(size_t lane, int64_t tag, AVPacket* packet, AVRational timeBase);
    // The lane is done with `tag`: nothing more will carry it.
    void CompleteTag(size_t lane, int64_t tag);

    // The next packet for the target in order; Idle when none came within
    // `wait`, Done when every lane has ended and all was taken.
    Next NextEncoded(Encoded& out, std::chrono::milliseconds wait);

    // Ends the run: every wait returns. The first error given is kept.
    void Abort(const std::string& error);
    bool Aborted() const;
    std::string Error() const;

private:
    static constexpr int64_t kEndTag = INT64_MAX / 2;
    // Bounds per lane. Compressed packets are small, so their queues are
    // long enough that no stage waits on another's moment-to-moment pace;
    // decoded pictures are large, so few wait.
    static constexpr size_t kInputPackets = 128;
    static constexpr size_t kInputBytes = 8 << 20;
    static constexpr size_t kFrames = 6;
    static constexpr size_t kEncodedPackets = 128;
    static constexpr size_t kEncodedBytes = 8 << 20;
    // Packets the writer waits for before it is woken.
    static constexpr size_t kWriteBatch = 16;

    struct Lane {
        std::deque<Input> inputs;
        size_t inputBytes = 0;
        std::deque<Decoded> decoded;
        size_t frames = 0;  // decoded entries that hold a frame
        std::deque<Encoded> encoded;
        size_t encodedBytes = 0;
        // Tags given to the lane that it is not done with, oldest first.
        std::deque<int64_t> open;
        bool ended = false;  // the end tag is complete
        // A thread waits for room: the reader, the decoding thread, the
        // encoding thread.
        bool readerWaits = false, decoderWaits = false, encoderWaits = false;
        std::condition_variable inputReady, inputRoom;
        std::condition_variable decodedReady, decodedRoom;
        std::condition_variable encodedRoom;
    };

    static bool InputHalfEmpty(const Lane& l);
    static bool EncodedHalfEmpty(const Lane& l);
    // Whether no lane can still make a packet older than `tag`, lane
    // `lane`'s next; `taken` counts per lane the queued packets already
    // given up (none when null).
    bool Writable(size_t lane, int64_t tag, const std::vector<size_t>* taken = nullptr) const;
    // How many packets the writer could take now one after the other,
    // counted up to `limit`.
    size_t WritableRun(size_t limit) const;
    // The lane whose next queued packet (after the `taken` ones, when
    // given) is the oldest; the number of lanes when none has one.
    size_t OldestQueued(const std::vector<size_t>* taken) const;
    // Whether the writer has enough to do to be woken (see Waking).
    bool WriterHasWork() const;
    void WakeWriter();

    mutable std::mutex m_lock;
    std::vector<Lane> m_lanes;
    std::condition_variable m_writerWake;
    bool m_writerWaits = false;
    bool m_written = false;  // the writer has taken a packet
    mutable std::vector<size_t> m_runTaken;  // WritableRun's count per lane
    int64_t m_nextTag = 0;
    bool m_aborted = false;
    std::string m_error;
};

} // namespace mvx::engine
