// One output stream's way from the input's packets to the output's packets:
// decoder, filters, encoder. The transcoder feeds it packets of its
// input stream; finished packets go to the sink it was given.
#pragma once

#include "engine/FfmpegPtr.h"
#include "engine/FrameFilter.h"
#include "engine/FrameEncoder.h"

#include <functional>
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
    };

    StreamChain(CodecContextPtr decoder, std::unique_ptr<FrameFilter> filters,
                std::unique_ptr<FrameEncoder> encoder, const Timing& timing, int64_t maxFrames);

    void SetSink(PacketSink sink) { m_sink = std::move(sink); }
    const FrameEncoder& Encoder() const { return *m_encoder; }

    // Decodes one packet of the input stream and passes on what comes out.
    // False with `error` set on a failure that ends the run.
    bool Feed(const AVPacket* packet, std::string& error);
    // Drains decoder, filters and encoder.
    bool Finish(std::string& error);

    // No further input is wanted (the trimmed end or the frame limit passed).
    bool Ended() const { return m_ended; }
    // Seconds of input, since the start point, that have gone into the
    // filters (to the end of the last frame).
    double SecondsDone() const { return m_secondsDone; }
    int64_t FramesEncoded() const { return m_framesEncoded; }
    int64_t BytesEncoded() const { return m_bytesEncoded; }

private:
    bool Filter(AVFrame* frame, std::string& error);
    bool DrainFilters(std::string& error);
    bool Encode(AVFrame* frame, std::string& error);

    CodecContextPtr m_decoder;
    std::unique_ptr<FrameFilter> m_filters;
    std::unique_ptr<FrameEncoder> m_encoder;
    Timing m_timing;
    int64_t m_maxFrames;
    PacketSink m_sink;
    FramePtr m_decoded = MakeFrame();
    FramePtr m_filtered = MakeFrame();
    PacketPtr m_packet = MakePacket();
    int64_t m_nextAudioPts = AV_NOPTS_VALUE;
    int64_t m_endPts = AV_NOPTS_VALUE;  // where the last frame given to the filters ends
    bool m_ended = false;
    bool m_encoderDrained = false;
    double m_secondsDone = 0;
    int64_t m_framesEncoded = 0;
    int64_t m_bytesEncoded = 0;
};

} // namespace mvx::engine
