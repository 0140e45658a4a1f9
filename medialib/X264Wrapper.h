// The H.264 encoder wrapper on libx264.
//
// The caller fills an AVCodecContext (allocated with avcodec_alloc_context3
// (nullptr); it is never opened with libavcodec) with width, height,
// time_base, gop_size, max_b_frames, qmin/qmax/max_qdiff, bit_rate,
// rc_buffer_size, rc_max_rate, flags (AV_CODEC_FLAG_QSCALE with
// global_quality for a constant quantiser, AV_CODEC_FLAG_PASS1/PASS2), level
// and thread_count, and keeps one X264Context per run.
//
// X264_init puts the global header into avctx->extradata: 0xE1, the sequence
// parameter set with its length and NAL header, 0x01, the picture parameter
// set likewise — the tail of an avcC record (bytes 4, 5 and 6 are profile,
// compatibility and level), which the MP4-family writer completes.
// X264_frame writes every NAL unit of one coded picture as a 4-byte
// big-endian length and the unit. Passing no picture drains the pictures the
// encoder still holds; call it until x264_encoder_delayed_frames is 0.
// Every failure is -1. Single-threaded use; libx264 runs its own threads.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <vector>

#include "medialib/X264Context.h"

struct AVCodecContext;
struct AVFrame;

namespace mvx {

int X264_init(AVCodecContext* avctx, X264Context* x4);
// Returns the bytes written into buf (0 while the encoder delays output), or
// -1 when encoding fails or the NAL units do not fit into bufSize bytes.
int X264_frame(AVCodecContext* avctx, X264Context* x4, uint8_t* buf, int bufSize,
               const AVFrame* picture);
int X264_close(AVCodecContext* avctx, X264Context* x4);

// The two halves of X264_frame, for callers that size their buffer from the
// result: encode one picture (none drains) and report it through out_pic,
// returning the bytes the NAL units take length-prefixed (0 when the encoder
// delays output) or -1; then write those units into buf (-1 when they do not
// fit).
int X264_encode(AVCodecContext* avctx, X264Context* x4, const AVFrame* picture,
                x264_nal_t** nals, int* nalCount);
int X264_write_nals(const x264_nal_t* nals, int nalCount, uint8_t* buf, int bufSize);
void X264_log(void* priv, int level, const char* format, va_list args);

// The global header built from a sequence and a picture parameter set, each
// given without its NAL header byte.
std::vector<uint8_t> BuildX264GlobalHeader(const uint8_t* sps, int spsLen,
                                           const uint8_t* pps, int ppsLen);

} // namespace mvx
