// One decoded picture on its way to the screen: planar YUV 4:2:0 (a counted
// reference, so handing it on copies no pixels), its time, its display
// aspect and turn, and the surface image made of it.
#pragma once

#include "player/OffscreenSurface.h"

#include <memory>

extern "C" {
#include <libavutil/frame.h>
}

namespace mvx::player {

struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

// A new reference to the same picture (null when out of memory).
FramePtr RefFrame(const AVFrame* frame);

struct Picture {
    FramePtr frame;               // YUV 4:2:0, the stream's width and height
    double pts = 0.0;             // seconds
    float aspect = 1.0f;          // display aspect as shown (turned), as letterboxed
    int turn = 0;                 // degrees clockwise it is turned to be shown
    SurfaceImage image;           // the picture in the surface (null: none)
    bool afterSeek = false;       // the first picture decoded after a seek
    int seek = 0;                 // the number of the seek it follows
};

} // namespace mvx::player
