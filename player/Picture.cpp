/*
 * Makes a second reference to a frame's buffers; null if allocation or referencing fails.
 */
#include "player/Picture.h"

namespace mvx::player {

FramePtr RefFrame(const AVFrame* frame)
{
    FramePtr copy(av_frame_alloc());
    if (copy && av_frame_ref(copy.get(), frame) < 0)
        copy.reset();
    return copy;
}

} // namespace mvx::player
