// The fixed tuning of the H.264 wrapper; no caller changes these.
#pragma once

namespace mvx::x264tuning {

constexpr int keyint_min = -1;          // not set: 2 × GOP size / 5
constexpr int scenecut_threshold = 40;
constexpr int bframe_adaptive = 1;
constexpr int bframe_bias = 0;
constexpr int bframe_pyramid = 0;
constexpr int deblock = 1;
constexpr int deblockalpha = 0;
constexpr int deblockbeta = 0;
// x264 has long since dropped its rate-control equation setting; the value is
// kept for the record of the tuning but has nothing left to set.
constexpr const char* rc_eq = "blurCplx^(1-qComp)";
constexpr float qcomp = 0.6f;
constexpr float qblur = 0.5f;
constexpr float complexity_blur = 20.0f;
constexpr int subq = 5;
constexpr float ip_factor = 1.4f;
constexpr float pb_factor = 1.3f;
constexpr int direct_pred = 2;
constexpr int weight_b = 0;
constexpr int chroma_qp_offset = 0;
constexpr int chroma_me = 1;
constexpr int psnr = 0;
constexpr int level_idc = 40;           // H.264 level when the caller sets none

} // namespace mvx::x264tuning
