#include "player/Letterbox.h"

#include <cmath>

namespace mvx::player {

float DisplayAspect(AVRational sar, int width, int height, bool dvdSwitch, int turn)
{
    if (width <= 0 || height <= 0)
        return 0.0f;
    const bool quarter = turn == 90 || turn == 270;
    const double own = static_cast<double>(width) / height;
    double aspect = 0.0;
    if (sar.num != 0 && sar.den != 0)
        aspect = dvdSwitch ? av_q2d(sar) : av_q2d(sar) * width / height;
    const double stretch = aspect / own;
    if (!(stretch >= 1.0 / kMaxPixelStretch && stretch <= kMaxPixelStretch))
        return quarter ? static_cast<float>(height) / static_cast<float>(width)
                       : static_cast<float>(width) / static_cast<float>(height);
    return static_cast<float>(quarter ? 1.0 / aspect : aspect);
}

Rect ComputeLetterbox(float aspect, int surfaceW, int surfaceH)
{
    Rect r;
    if (!(aspect > 0.0f) || !std::isfinite(aspect) || surfaceW <= 0 || surfaceH <= 0)
        return r;
    // The product of an extreme aspect does not fit an int: one beyond the
    // surface's width by more than the cleared bit stays beyond it, whatever
    // its exact value.
    const float wide = aspect * static_cast<float>(surfaceH);
    r.h = surfaceH;
    r.w = wide < static_cast<float>(surfaceW) + 4.0f ? static_cast<int>(wide) & ~2 : surfaceW + 1;
    if (r.w > surfaceW) {
        r.w = surfaceW;
        r.h = static_cast<int>(static_cast<float>(surfaceW) / aspect) & ~2;
    }
    r.x = (surfaceW - r.w) / 2;
    r.y = (surfaceH - r.h) / 2;
    return r;
}

} // namespace mvx::player
