// How many threads each codec of one conversion may start.
//
// The picture's decoder and encoder work at the same time (each on its own
// lane thread), with the sound's codecs beside them. If each of them took
// as many threads as the machine has cores, they would fight over the cores,
// and an encoder that splits every picture into slices waits at the end of
// each picture for whichever slice lost its core. So, unless the profile
// names a number, the cores are divided:
// - the sound's codecs, which hardly use threads, take one each;
// - the picture's decoder takes three eighths of the cores;
// - a slice-threaded encoder takes three eighths too: its slices meet at
//   every picture and the steps between pictures run on one thread, so
//   more slices mostly add waiting (and cost a little quality), while
//   fewer leave the encoding lane, the conversion's slowest, short of
//   hands (on 8 cores, 3 and 3 converted a 720p clip a fifth faster
//   than 2 and 2);
// - an encoder that works on several whole pictures at once keeps what the
//   sound and the decoder leave.
// A conversion without pictures leaves its sound codecs free to take every
// core. The filter graphs run on the encoding side of their stream and take
// the encoder's share.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace mvx::engine {

class CodecThreads {
public:
    CodecThreads() = default;
    // `profileThreads` is the profile's number (0: none named); `cores` the
    // cores this process may run on.
    CodecThreads(int profileThreads, int cores, bool picture, bool sound);
    // The same for the cores this process may run on now.
    CodecThreads(int profileThreads, bool picture, bool sound);

    // Thread counts for the codec contexts; 0 lets the codec choose.
    int PictureDecoder() const;
    // `codec` is null for an encoder of our own (which pipelines pictures).
    int PictureEncoder(const AVCodec* codec) const;
    int SoundDecoder() const;
    int SoundEncoder() const;

private:
    int m_profile = 0;
    int m_cores = 0;
    bool m_picture = false;
    bool m_sound = false;
};

} // namespace mvx::engine
