// Keeps the parameters of a file's streams as the file starts, and puts them
// back when it goes. Reading into a file (the media library's own look at
// its streams, or measuring its length) lets the library's parsers overwrite
// them with whatever they met last: a program or transport stream joined
// from parts made at other sample rates or channel counts would be listed,
// and its sound converted, as a later part where it starts as its first.
// So the sound's rate and channels of such a file are taken from its first
// packets.
//
// Threads: used on the thread that reads the context, as the context is.
#pragma once

#include <memory>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace mvx {

class KeptStreamParameters {
public:
    // For a program or transport stream, reads its first packets (the read
    // position is then put back at the start); other files are not read.
    explicit KeptStreamParameters(AVFormatContext* ic);
    ~KeptStreamParameters();
    KeptStreamParameters(const KeptStreamParameters&) = delete;
    KeptStreamParameters& operator=(const KeptStreamParameters&) = delete;

private:
    struct ParametersFree { void operator()(AVCodecParameters* p) const { avcodec_parameters_free(&p); } };

    // Sets the kept rate and channels of the sound streams to those their
    // first packets show.
    void TakeFirstSound();

    AVFormatContext* m_ic;
    // One for each stream the file had (null where the copy failed).
    std::vector<std::unique_ptr<AVCodecParameters, ParametersFree>> m_kept;
};

} // namespace mvx
