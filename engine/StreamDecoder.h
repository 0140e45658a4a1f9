// The decoding end of one stream's chain: the input stream's packets in,
// decoded frames out, each stamped on the source's timeline (the input's
// start taken off, the input offset added) in the time base the chain's
// filters count in. Sound comes out in the rate, channels and sample format
// the chain was built for, also where the input's change along the file.
// Damaged packets and frames are skipped; the decoder resynchronises by
// itself. A picture that comes without a time follows the one before it.
// Pictures go on one picture late.
//
// Threads: used by one thread at a time (the stream's decoding thread).
#pragma once

#include "engine/FfmpegPtr.h"
#include "engine/PictureBuffers.h"
#include "engine/SoundReshaper.h"
#include "engine/StreamChain.h"

#include <functional>
#include <memory>

namespace mvx::engine {

class StreamDecoder {
public:
    // Receives each decoded frame (the reference is the receiver's to take)
    // and how long it lasts in the chain's time base (0: unknown; sound
    // counts its samples itself); false stops decoding.
    using FrameSink = std::function<bool(AVFrame* frame, int64_t length)>;

    // `buffers`, if any, are where the decoder puts its pictures.
    StreamDecoder(CodecContextPtr decoder, const StreamChain::Timing& timing,
                  std::unique_ptr<PictureBuffers> buffers = nullptr);

    // Decodes one packet, or drains the decoder when `packet` is null.
    // False when the sink refused a frame.
    bool Decode(const AVPacket* packet, const FrameSink& sink);

private:
    struct TagUnref { void operator()(AVBufferRef* b) const { av_buffer_unref(&b); } };

    // Takes the decoder's frames until it wants more; `atEnd`: it has been
    // drained at the end of the input.
    bool Receive(const FrameSink& sink, bool atEnd);
    // Drains the decoder and opens one for the codec `tag` names.
    bool Follow(const AVBufferRef* tag, const FrameSink& sink);
    // Hands one decoded sound frame on in the chain's shape; false when the
    // sink refused one.
    bool PassSound(AVFrame* frame, const FrameSink& sink);
    // Hands one decoded picture on, a picture late (see the .cpp); `timed`:
    // its packet carried a time. PassHeld hands on the one held back.
    bool PassPicture(AVFrame* frame, int64_t length, bool timed, const FrameSink& sink);
    bool PassHeld(const FrameSink& sink);

    std::unique_ptr<PictureBuffers> m_buffers;  // outlives the decoder
    CodecContextPtr m_decoder;
    StreamChain::Timing m_timing;
    bool m_sound;
    std::unique_ptr<SoundReshaper> m_reshaper;  // sound only
    std::unique_ptr<AVBufferRef, TagUnref> m_source;  // the tag of the packets decoded last
    FramePtr m_decoded = MakeFrame();
    // Where the last picture ends on the source's timeline (pictures only).
    int64_t m_nextPicture = AV_NOPTS_VALUE;
    // The picture held back until the next one comes (pictures only): its
    // length, whether it carried a time of its own, and where the picture
    // before it ended; where the picture taken last ends.
    FramePtr m_held = MakeFrame();
    int64_t m_heldLength = 0;
    bool m_heldTimed = false;
    int64_t m_heldFrom = AV_NOPTS_VALUE;
    int64_t m_lastEnd = AV_NOPTS_VALUE;
    bool m_timesSeen = false;  // a picture came with a time of its own
};

} // namespace mvx::engine
