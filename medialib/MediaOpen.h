// Opening media through the media layer. The probe, the player and the
// engine open every file here, so our additions apply to all of them:
//
// - formats are chosen by FormatScorer's rule over the registered formats
//   (libavformat's and our own readers, see FormatRegistry.h);
// - a file whose extension is "dat" (any case) is probed from byte 70628,
//   where the media of such files starts; reading then restarts at byte 0;
// - the file is opened as a plain local file (no protocol prefix is
//   interpreted; a directory cannot be opened).
//
// Usage:
//   mvx::InputContextPtr ic;
//   int err = mvx::av_open_input_file(ic, path, nullptr, 0, nullptr);
//   if (err < 0) ...;                      // see MediaErrors.h
//   avformat_find_stream_info(ic.get(), nullptr);
//   av_read_frame(ic.get(), pkt) / av_seek_frame(ic.get(), ...);
//   auto dec = mvx::OpenDecoder(ic->streams[i]->codecpar);   // Decoder.h
// Reading ends at any negative result of av_read_frame (our raw AAC reader
// ends with -2, libavformat's readers with AVERROR_EOF). Dropping `ic` closes
// the input and its file.
//
// Threads: the routine keeps its probe data in the call; several threads may
// open files at once. One opened context is used by one thread at a time.
#pragma once

#include "medialib/FileSource.h"
#include "medialib/FormatParameters.h"

#include <memory>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

namespace mvx {

constexpr int64_t kDatProbeOffset = 70628;
constexpr int kProbeBufferSize = 2048;

struct InputCloser {
    void operator()(AVFormatContext* ctx) const;
};
using InputContextPtr = std::unique_ptr<AVFormatContext, InputCloser>;

// Opens `filename` with `format` forced (no probe read) or, when null, with
// the best-scoring registered format. `bufferSize` > 0 sets the I/O buffer
// size. `params` (null: all zero) reach the input's header reader through
// GetFormatParameters; what the header reader changes in them (the DVD input
// empties its back-end path) is changed in the caller's record. Returns 0 with `ic` set, or a negative error with `ic`
// empty: kMediaErrIo when the file cannot be opened, kMediaErrNoFormat when
// no format is found, kMediaErrNumExpected when the format needs a frame
// number the name lacks, else the error of the stream open.
// Registers the formats first when that has not happened yet.
// `interrupt` (may be null) is in force from the start of the open: the
// context gets it, and so do the reads of the file, so that a stalled pipe
// or device gives up as soon as it says so. `kinds` says which files are
// read (a refused one gives kMediaErrIo). With `from` > 0 the media is read
// from that byte on, as if the file began there (a part of a joined
// recording whose own headers start there); positions still count from the
// file's first byte.
int av_open_input_file(InputContextPtr& ic, const std::string& filename,
                       const AVInputFormat* format, int bufferSize,
                       FormatParameters* params, const AVIOInterruptCB* interrupt = nullptr,
                       SourceKinds kinds = SourceKinds::Any, int64_t from = 0);

// The parameters the context is opened with: during the header read the
// caller's own record (writable), afterwards the context's copy of it.
// Never null for a context opened here.
FormatParameters* GetFormatParameters(AVFormatContext* ctx);

// Whether the interrupt asks the read under way to stop (false without one):
// a long read of a context checks it as the library's own reads do.
bool Interrupted(const AVIOInterruptCB* interrupt);
bool Interrupted(const AVFormatContext* ic);

// The program chain a DVD title set was opened with (0 for other inputs).
int32_t GetContextIfoPgc(const AVFormatContext* ctx);
void SetContextIfoPgc(AVFormatContext* ctx, int32_t pgc);

} // namespace mvx
