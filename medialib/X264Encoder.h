// One H.264 encoding run on libx264, for the engine: owns the X264Context,
// closes the encoder when it goes, and hands out AVPackets sized to fit.
//
//   AVCodecContext* c = avcodec_alloc_context3(nullptr);  // fill as X264Wrapper.h says
//   mvx::X264Encoder enc;
//   if (enc.Open(c) < 0) ...;          // c->extradata now holds the global header
//   enc.Encode(frame, pkt);            // 0 with pkt->size 0 while delayed
//   while (enc.Delayed() > 0) enc.Encode(nullptr, pkt);  // the held-back pictures
//
// Packets carry pts/dts in the context's time base and AV_PKT_FLAG_KEY on IDR
// pictures. Used from one thread at a time.
#pragma once

#include "medialib/X264Context.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace mvx {

class X264Encoder {
public:
    X264Encoder() = default;
    ~X264Encoder();
    X264Encoder(const X264Encoder&) = delete;
    X264Encoder& operator=(const X264Encoder&) = delete;

    // Settings to make before Open.
    X264Context& Context() { return m_x4; }

    int Open(AVCodecContext* avctx);
    // Encodes `frame` (nullptr drains one held-back picture) into `pkt`,
    // which is unreferenced first; 0 or -1.
    int Encode(const AVFrame* frame, AVPacket* pkt);
    int Delayed() const;
    void Close();

private:
    AVCodecContext* m_avctx = nullptr;
    X264Context m_x4;
};

} // namespace mvx
