// One output stream's way from decoded frames to the output's packets:
// filters and encoder. Its StreamDecoder hands it the input stream's frames
// on the source's timeline; finished packets go to the sink it was given.
//
// The chain keeps its stream on the source's timeline: sound is made
// continuous before the filters (silence in holes and before a late start,
// overlaps dropped), pictures are put on the target's frame grid after them
// (repeated or dropped as their timestamps say). Where the file's other
// streams run on across a gap in this stream's times, the gap is a hole to
// fill, however long; the end of the other streams is where the last picture
// ends.
//
// Threads: SetSink and SetOthersReach are called before the chain runs.
// Take, Finish, the sink and the reach run on one thread at a time (the
// stream's encoding thread). Ended, SecondsDone, FramesEncoded and
// BytesEncoded may be read from any thread: they are atomics, written only by
// that thread. The chain shares no other state with other chains.
#pragma once

#include "engine/FfmpegPtr.h"
#include "engine/FrameFilter.h"
#include "engine/FrameEncoder.h"
#include "engine/Settings.h"
#include "engine/PictureTimeline.h"
#include "engine/SoundTimeline.h"

#include <atomic>
#include <functional>

extern "C" {
#include <libavformat/avformat.h>
}
#include <memory>
#include <string>

namespace mvx::engine {

class StreamChain {
public:
    // Receives each encoded packet with its time base; false stops the run.
    using PacketSink = std::function<bool(AVPacket* packet, AVRational timeBase)>;

    struct Timing {
        AVRational streamTimeBase{1, 1};
        int64_t streamStart = 0;  // the input's start, in stream units
        double offset = 0;        // seconds added to every timestamp (itsoffset)
        double start = 0;         // the start point, seconds of media time
        AVRational sourceTimeBase{1, 1};  // the filter source's time base
        double length = 0;        // seconds to convert after the start; 0: all
        // Pictures go on the encoder's constant frame grid; otherwise they
        // keep their own timestamps.
        bool constantRate = true;
        // Seconds of sound left out at the start (audio).
        double skip = 0;
        // The stream begins at the start point, not at its first frame.
        bool fromStart = true;
    };

    // The timing of a chain for input stream `stream` whose decoded frames
    // are counted in `sourceTimeBase`.
    static Timing TimingFor(const Settings& s, const AVFormatContext* input, const AVStream* stream,
                            AVRational sourceTimeBase);

    // `type` is the stream's kind (sound or pictures).
    StreamChain(AVMediaType type, std::unique_ptr<FrameFilter> filters, std::unique_ptr<FrameEncoder> encoder,
                const Timing& timing, int64_t maxFrames);

    void SetSink(PacketSink sink) { m_sink = std::move(sink); }
    // How far the file's other streams have been read, in seconds on the
    // source's timeline (negative infinity: nothing read, or no other
    // stream). Without it the chain goes by its own stream alone.
    using Reach = std::function<double()>;
    void SetOthersReach(Reach reach) { m_othersReach = std::move(reach); }
    const FrameEncoder& Encoder() const { return *m_encoder; }

    // Takes one decoded frame on the source's timeline (see StreamDecoder)
    // and passes on what comes out; `length` is how long a picture lasts.
    // False with `error` set on a failure that ends the run (empty when the
    // sink refused a packet).
    bool Take(AVFrame* frame, int64_t length, std::string& error);
    // Drains filters and encoder, once every frame was taken.
    bool Finish(std::string& error);

    // No further input is wanted (the trimmed end or the frame limit passed).
    bool Ended() const { return m_ended; }
    // Seconds of input, since the start point, that have gone into the
    // filters (to the end of the last frame).
    double SecondsDone() const { return m_secondsDone; }
    int64_t FramesEncoded() const { return m_framesEncoded; }
    int64_t BytesEncoded() const { return m_bytesEncoded; }

private:
    bool DrainFilters(std::string& error);
    bool Encode(AVFrame* frame, std::string& error);
    bool EncodeFrame(AVFrame* frame, std::string& error);
    bool PlaceSound(AVFrame*& frame, std::string& error);
    bool TakePicture(AVFrame* frame, int64_t length, std::string& error);
    bool PushHeldAtStart(int64_t until, std::string& error);
    bool PushSound(AVFrame& frame, std::string& error);
    bool PushSilence(int64_t pts, int64_t count, const AVFrame& like, std::string& error);
    bool PushToFilters(AVFrame* frame, int64_t length, std::string& error);
    int64_t EndSlot() const;
    // The other streams' reach in the source's time base, and as a grid slot
    // (the trimmed end at most); the timelines' kNoReach where unknown.
    int64_t ReachPts() const;
    int64_t ReachSlot() const;

    std::unique_ptr<FrameFilter> m_filters;
    std::unique_ptr<FrameEncoder> m_encoder;
    Timing m_timing;
    int64_t m_maxFrames;
    PacketSink m_sink;
    Reach m_othersReach;
    FramePtr m_filtered = MakeFrame();
    PacketPtr m_packet = MakePacket();
    std::unique_ptr<SoundTimeline> m_sound;       // audio chains
    std::unique_ptr<PictureTimeline> m_pictures;  // video chains on a constant grid
    FramePtr m_trimmed = MakeFrame();             // a frame's samples after an overlap
    // Pictures: the start point in the source's time base until a picture
    // at or after it has come (AV_NOPTS_VALUE: no start point, or reached),
    // and the last picture that began before it, the one showing at it.
    int64_t m_startPts = AV_NOPTS_VALUE;
    FramePtr m_beforeStart = MakeFrame();
    int64_t m_beforeStartEnd = AV_NOPTS_VALUE;  // where that picture ends
    FramePtr m_piece = MakeFrame();               // a piece of a long sound frame
    int64_t m_endPts = AV_NOPTS_VALUE;  // where the last frame given to the filters ends
    std::atomic<bool> m_ended{false};
    bool m_encoderDrained = false;
    std::atomic<double> m_secondsDone{0};
    std::atomic<int64_t> m_framesEncoded{0};
    std::atomic<int64_t> m_bytesEncoded{0};
};

} // namespace mvx::engine
