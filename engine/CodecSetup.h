// Shared steps of setting up decoders and encoders.
#pragma once

#include "engine/FfmpegPtr.h"
#include "engine/PictureBuffers.h"
#include "engine/Settings.h"

#include <string>
#include <vector>

namespace mvx::engine::CodecSetup {

// Sets each option on the codec context (its private options included). An
// option the codec does not have gives a warning naming it; a value the codec
// refuses fails with `error`.
bool ApplyOptions(AVCodecContext* ctx, const std::vector<CodecOption>& options, std::string& error);

// Opens a decoder for the stream, multi-threaded unless `threads` says
// otherwise; with `buffers`, the decoder puts its pictures there (they must
// outlive the decoder).
CodecContextPtr OpenDecoder(const AVStream* stream, int threads,
                            const std::vector<CodecOption>& options, std::string& error,
                            PictureBuffers* buffers = nullptr);
// The same for a stream's codec parameters and time base.
CodecContextPtr OpenDecoder(const AVCodecParameters* parameters, AVRational timeBase, int threads,
                            const std::vector<CodecOption>& options, std::string& error,
                            PictureBuffers* buffers = nullptr);

// Copies a channel layout into `to` (which must be empty); a layout that
// names no channels becomes the usual one for its channel count.
int CopyNamedLayout(const AVChannelLayout& from, AVChannelLayout& to);

// Filter-graph text for trimming to [start, start + length) and moving the
// start point to time 0; empty when the whole input is converted.
std::string TrimFilter(bool video, double start, double length);

} // namespace mvx::engine::CodecSetup
