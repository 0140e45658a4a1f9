/*
 * Drives libx264 for one run. X264_init loads x264's defaults and overrides them from the
 * AVCodecContext, the context's settings and the fixed tuning. It then opens the encoder and
 * stores the SPS and PPS as the global header in extradata. X264_encode codes one picture, or
 * drains one held back, records it in out_pic and returns the length-prefixed size;
 * X264_write_nals copies the units out, and X264_frame does both. X264_close ends the run and
 * frees extradata.
 */
#include "medialib/X264Wrapper.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/avutil.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include "medialib/X264Tuning.h"

namespace mvx {
namespace {

// The room given to each parameter set's payload; GetParameterSet refuses a larger one.
constexpr int kParamSetCapacity = 4096;
// The big-endian length that x264 puts before each NAL unit when b_annexb is 0.
constexpr int kLengthPrefix = 4;

// Copies the payload (without the NAL header byte) of the first NAL unit of
// `type` in x264's header output into buf; returns its length, or -1. The
// length is also stored back through `capacity`, as the callers expect.
int GetParameterSet(x264_t* enc, int type, uint8_t* buf, int* capacity)
{
    x264_nal_t* nals = nullptr;
    int count = 0;
    if (x264_encoder_headers(enc, &nals, &count) < 0)
        return -1;
    for (int i = 0; i < count; ++i) {
        if (nals[i].i_type != type)
            continue;
        // With b_annexb off each payload is a 4-byte length, the NAL header
        // byte and the unit's bytes.
        const int len = nals[i].i_payload - kLengthPrefix - 1;
        // A payload shorter than prefix plus header gives a negative length; that, like one over
        // the capacity, fails instead of copying.
        if (len < 0 || len > *capacity)
            return -1;
        std::memcpy(buf, nals[i].p_payload + kLengthPrefix + 1, len);
        *capacity = len;
        return len;
    }
    return -1;
}

// Appends the low 16 bits of v, high byte first, as the header's length fields need.
void PutBE16(std::vector<uint8_t>& out, int v)
{
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void ApplySettings(const AVCodecContext* avctx, X264Context* x4)
{
    namespace t = x264tuning;
    x264_param_t& p = x4->params;

    p.i_keyint_max = avctx->gop_size;
    // keyint_min is -1, so the minimum follows the GOP size: a gop_size of 250 gives 2 × 250 / 5 =
    // 100.
    p.i_keyint_min = t::keyint_min > 0 ? t::keyint_min : 2 * avctx->gop_size / 5;
    p.i_scenecut_threshold = t::scenecut_threshold;
    p.i_bframe = avctx->max_b_frames;
    p.i_bframe_adaptive = t::bframe_adaptive;
    p.i_bframe_bias = t::bframe_bias;
    p.i_bframe_pyramid = t::bframe_pyramid;
    p.b_deblocking_filter = t::deblock;
    p.i_deblocking_filter_alphac0 = t::deblockalpha;
    p.i_deblocking_filter_beta = t::deblockbeta;
    // Only coder_type 1 turns CABAC on; every other value leaves it off.
    p.b_cabac = x4->coder_type == 1;

    p.rc.i_qp_min = avctx->qmin;
    p.rc.i_qp_max = avctx->qmax;
    p.rc.i_qp_step = avctx->max_qdiff;
    // A constant quantiser needs both the flag and a positive global_quality, which is in lambda
    // units: 23 × FF_QP2LAMBDA gives QP 23. Otherwise average bit rate is used.
    if ((avctx->flags & AV_CODEC_FLAG_QSCALE) && avctx->global_quality > 0) {
        p.rc.i_rc_method = X264_RC_CQP;
        p.rc.i_qp_constant = avctx->global_quality / FF_QP2LAMBDA;
    } else {
        p.rc.i_rc_method = X264_RC_ABR;
    }
    p.rc.f_qcompress = t::qcomp;
    p.rc.f_qblur = t::qblur;
    p.rc.f_complexity_blur = t::complexity_blur;
    p.analyse.i_subpel_refine = t::subq;
    // Both paths point at the context's own string, so stats_file must be set before X264_init;
    // PASS1 writes the file and PASS2 reads it.
    p.rc.psz_stat_out = const_cast<char*>(x4->stats_file.c_str());
    p.rc.psz_stat_in = const_cast<char*>(x4->stats_file.c_str());
    p.rc.b_stat_write = (avctx->flags & AV_CODEC_FLAG_PASS1) != 0;
    p.rc.b_stat_read = (avctx->flags & AV_CODEC_FLAG_PASS2) != 0;
    // libavcodec counts bits per second and x264 counts kilobits: 800000 becomes 800.
    p.rc.i_bitrate = static_cast<int>(avctx->bit_rate / 1000);
    p.rc.i_vbv_buffer_size = avctx->rc_buffer_size / 1000;
    p.rc.i_vbv_max_bitrate = static_cast<int>(avctx->rc_max_rate / 1000);
    p.rc.f_ip_factor = t::ip_factor;
    p.rc.f_pb_factor = t::pb_factor;

    p.analyse.inter = X264_ANALYSE_I4x4;
    p.analyse.i_direct_mv_pred = t::direct_pred;
    p.analyse.b_weighted_bipred = t::weight_b;
    p.analyse.i_chroma_qp_offset = t::chroma_qp_offset;
    p.analyse.b_chroma_me = t::chroma_me;
    p.analyse.b_psnr = t::psnr;

    p.i_width = avctx->width;
    p.i_height = avctx->height;
    p.vui.i_sar_width = 1;
    p.vui.i_sar_height = 1;
    // The frame rate is the inverse of the time base, so 1/25 gives 25 fps, while x264's time base
    // stays the context's, so pts and dts come back in its units.
    p.i_fps_num = avctx->time_base.den;
    p.i_fps_den = avctx->time_base.num;
    p.i_timebase_num = avctx->time_base.num;
    p.i_timebase_den = avctx->time_base.den;
    // FF_LEVEL_UNKNOWN falls back to the tuning's level 40.
    p.i_level_idc = avctx->level == FF_LEVEL_UNKNOWN ? t::level_idc : avctx->level;
    p.i_threads = avctx->thread_count;

    // Parameter sets travel in the global header only, and NAL units are
    // length-prefixed as MP4 samples need them.
    p.b_repeat_headers = 0;
    p.b_annexb = 0;
}

} // namespace

std::vector<uint8_t> BuildX264GlobalHeader(const uint8_t* sps, int spsLen,
                                           const uint8_t* pps, int ppsLen)
{
    std::vector<uint8_t> out;
    out.reserve(spsLen + ppsLen + 8);
    // 0xE1 opens the SPS part of an avcC record with a count of one. 0x67 and 0x68 put back the
    // NAL header bytes that GetParameterSet stripped, so each length is one more than the payload.
    // A 20-byte SPS and a 4-byte PPS give 1 + 2 + 1 + 20 + 1 + 2 + 1 + 4 = 32 bytes, the reserved
    // size.
    out.push_back(0xE1);
    PutBE16(out, spsLen + 1);
    out.push_back(0x67);
    out.insert(out.end(), sps, sps + spsLen);
    // The PPS count of one, then the PPS with its length and header byte.
    out.push_back(0x01);
    PutBE16(out, ppsLen + 1);
    out.push_back(0x68);
    out.insert(out.end(), pps, pps + ppsLen);
    return out;
}

int X264_init(AVCodecContext* avctx, X264Context* x4)
{
    // Defaults come first, so each field that ApplySettings leaves alone keeps x264's value. The
    // log callback is set before the open so that the open's own messages reach av_vlog.
    x264_param_default(&x4->params);
    x4->params.pf_log = X264_log;
    x4->params.p_log_private = avctx;
    ApplySettings(avctx, x4);

    x4->enc = x264_encoder_open(&x4->params);
    if (!x4->enc)
        return -1;
    // A new run reports pict_type 0 until its first picture is coded.
    x4->out_pic = X264CodedFrame{};

    std::vector<uint8_t> sps(kParamSetCapacity), pps(kParamSetCapacity);
    int spsCap = kParamSetCapacity, ppsCap = kParamSetCapacity;
    const int spsLen = GetParameterSet(x4->enc, NAL_SPS, sps.data(), &spsCap);
    const int ppsLen = GetParameterSet(x4->enc, NAL_PPS, pps.data(), &ppsCap);
    // If either parameter set is missing, the run ends again, leaving enc null and extradata
    // freed.
    if (spsLen < 0 || ppsLen < 0) {
        X264_close(avctx, x4);
        return -1;
    }
    const std::vector<uint8_t> header = BuildX264GlobalHeader(sps.data(), spsLen, pps.data(), ppsLen);
    // Any older header is freed first; the new one is followed by zeroed padding, as libavcodec
    // buffers need.
    av_freep(&avctx->extradata);
    avctx->extradata = static_cast<uint8_t*>(av_mallocz(header.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!avctx->extradata) {
        X264_close(avctx, x4);
        return -1;
    }
    std::memcpy(avctx->extradata, header.data(), header.size());
    avctx->extradata_size = static_cast<int>(header.size());
    return 0;
}

int X264_encode(AVCodecContext* avctx, X264Context* x4, const AVFrame* picture,
                x264_nal_t** nals, int* nalCount)
{
    (void)avctx;
    if (!x4->enc)
        return -1;
    x264_picture_t out{};
    x264_picture_t* in = nullptr;
    if (picture) {
        // The picture is wrapped, not copied: the three I420 planes and strides point into the
        // caller's frame.
        x264_picture_init(&x4->pic);
        x4->pic.img.i_csp = X264_CSP_I420;
        x4->pic.img.i_plane = 3;
        for (int i = 0; i < 3; ++i) {
            x4->pic.img.plane[i] = picture->data[i];
            x4->pic.img.i_stride[i] = picture->linesize[i];
        }
        x4->pic.i_pts = picture->pts;
        x4->pic.i_type = X264_TYPE_AUTO;
        in = &x4->pic;
    } else if (x264_encoder_delayed_frames(x4->enc) <= 0) {
        *nals = nullptr;
        *nalCount = 0;
        // Draining with nothing held back is not an error: it gives 0 bytes and no units.
        return 0;
    }
    if (x264_encoder_encode(x4->enc, nals, nalCount, in, &out) < 0)
        return -1;

    // Each payload already includes its 4-byte length, so the sum is the packet size. It is summed
    // in 64 bits and refused above INT32_MAX, since the result is returned as an int.
    int64_t total = 0;
    for (int i = 0; i < *nalCount; ++i)
        total += (*nals)[i].i_payload;
    // No units means the encoder held the picture back; out_pic keeps the previous picture's
    // values.
    if (total <= 0)
        return total == 0 ? 0 : -1;
    if (total > INT32_MAX)
        return -1;

    X264CodedFrame& f = x4->out_pic;
    f.pts = out.i_pts;
    f.dts = out.i_dts;
    switch (out.i_type) {
    case X264_TYPE_IDR:
    case X264_TYPE_I: f.pict_type = AV_PICTURE_TYPE_I; break;
    case X264_TYPE_P: f.pict_type = AV_PICTURE_TYPE_P; break;
    case X264_TYPE_B:
    case X264_TYPE_BREF: f.pict_type = AV_PICTURE_TYPE_B; break;
    default: break;
    }
    f.key_frame = out.i_type == X264_TYPE_IDR;
    // i_qpplus1 is the quantiser plus one: 27 means QP 26, reported as 26 × FF_QP2LAMBDA.
    f.quality = (out.i_qpplus1 - 1) * FF_QP2LAMBDA;
    return static_cast<int>(total);
}

int X264_write_nals(const x264_nal_t* nals, int nalCount, uint8_t* buf, int bufSize)
{
    // The count is kept in 64 bits so that the bound check itself cannot overflow.
    int64_t written = 0;
    for (int i = 0; i < nalCount; ++i) {
        // Each payload already starts with its 4-byte big-endian length.
        const int size = nals[i].i_payload;
        // A unit shorter than its length prefix, or one that would pass bufSize, stops with -1;
        // bytes already copied stay in buf.
        if (size < kLengthPrefix || written + size > bufSize)
            return -1;
        std::memcpy(buf + written, nals[i].p_payload, size);
        written += size;
    }
    return static_cast<int>(written);
}

int X264_frame(AVCodecContext* avctx, X264Context* x4, uint8_t* buf, int bufSize,
               const AVFrame* picture)
{
    x264_nal_t* nals = nullptr;
    int count = 0;
    const int need = X264_encode(avctx, x4, picture, &nals, &count);
    // 0 (nothing to write yet) and -1 pass through unchanged.
    if (need <= 0)
        return need;
    return X264_write_nals(nals, count, buf, bufSize);
}

// A second call leaves enc alone. It also frees extradata, so a caller who needs the global header
// copies it before closing.
int X264_close(AVCodecContext* avctx, X264Context* x4)
{
    if (x4->enc) {
        x264_encoder_close(x4->enc);
        x4->enc = nullptr;
    }
    if (avctx) {
        av_freep(&avctx->extradata);
        avctx->extradata_size = 0;
    }
    return 0;
}

void X264_log(void* priv, int level, const char* format, va_list args)
{
    // Indexed by x264's four levels, error to debug, so warnings appear as errors; any other level
    // is dropped.
    static const int kLevels[] = {AV_LOG_ERROR, AV_LOG_ERROR, AV_LOG_INFO, AV_LOG_DEBUG};
    if (level < 0 || level > X264_LOG_DEBUG)
        return;
    av_vlog(priv, kLevels[level], format, args);
}

} // namespace mvx
