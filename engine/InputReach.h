// How far each of the input's streams has been read, on the source's
// timeline (the input's start taken off, the input offset added): the end
// of the latest packet that is in line with its stream's clock. The streams
// of a file share one clock, so where one stream leaves a long gap (a still
// picture, sound that drops out) the others tell whether the file runs on
// across it; a chain asks here before it fills a gap longer than it would
// on its own stream's word.
//
// A time far ahead of its stream's reach counts only once the stream's next
// packet follows it: a single damaged timestamp vouches for nothing. Nor do
// the times alone: what the packets read hold, their lengths added up, is
// the most the file can be said to run (Spanned), however far their stamps
// say it goes.
//
// Threads: Note is called by the reader thread alone; Others may be called
// from any thread. Each stream's reach is an atomic written only by Note;
// the pending far times are the reader thread's own. The lengths read are
// atomics written only by Note as well.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace mvx::engine {

class InputReach {
public:
    // `origin` is the input's start in AV_TIME_BASE units, taken off every
    // time (AV_NOPTS_VALUE: none); `offset` seconds are added to every time.
    InputReach(const AVFormatContext* input, int64_t origin, double offset);

    // Notes a packet as read.
    void Note(const AVPacket& packet);

    // The furthest end that the streams other than `stream` have reached, in
    // seconds; negative infinity when none has been read.
    double Others(int stream) const;
    // Seconds of media the packets read so far hold, of the stream that
    // holds the most: their lengths added up, where a packet does not say
    // its own, its stream's usual one. Infinity where a stream's packets
    // have no length to count.
    double Spanned() const;

    // A time this far ahead of its stream's reach waits for the next packet.
    static constexpr double kLeapSeconds = 30;

private:
    struct Stream {
        AVRational timeBase{1, 1};
        std::atomic<double> reach;
        double pending = 0;       // a far end waiting to be followed
        bool hasPending = false;
        double usual = 0;         // seconds a packet holds when it does not say (0: unknown)
        std::atomic<double> held;  // seconds its packets read hold
        std::atomic<bool> untold{false};  // a packet of it had no length to count
    };
    std::vector<std::unique_ptr<Stream>> m_streams;
    double m_origin = 0;  // seconds taken off
    double m_offset = 0;
};

} // namespace mvx::engine
