#include "player/Letterbox.h"

namespace mvx::player {

float DisplayAspect(AVRational sar, int width, int height, bool dvdSwitch)
{
    float aspect = 0.0f;
    if (sar.num != 0 && sar.den != 0 && height > 0) {
        if (dvdSwitch)
            aspect = static_cast<float>(av_q2d(sar));
        else
            aspect = static_cast<float>(av_q2d(sar) * width / height);
    }
    if (aspect <= 0.0f && height > 0)
        aspect = static_cast<float>(width) / static_cast<float>(height);
    return aspect;
}

Rect ComputeLetterbox(float aspect, int surfaceW, int surfaceH)
{
    Rect r;
    if (aspect <= 0.0f)
        return r;
    r.h = surfaceH;
    r.w = static_cast<int>(aspect * surfaceH) & ~2;
    if (r.w > surfaceW) {
        r.w = surfaceW;
        r.h = static_cast<int>(surfaceW / aspect) & ~2;
    }
    r.x = (surfaceW - r.w) / 2;
    r.y = (surfaceH - r.h) / 2;
    return r;
}

} // namespace mvx::player
