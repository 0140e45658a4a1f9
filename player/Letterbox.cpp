#include "player/Letterbox.h"

#include <cmath>

namespace mvx::player {

float DisplayAspect(AVRational sar, int width, int height, bool dvdSwitch)
{
    if (width <= 0 || height <= 0)
        return 0.0f;
    const double own = static_cast<double>(width) / height;
    double aspect = 0.0;
    if (sar.num != 0 && sar.den != 0)
        aspect = dvdSwitch ? av_q2d(sar) : av_q2d(sar) * width / height;
    const double stretch = aspect / own;
    if (!(stretch >= 1.0 / kMaxPixelStretch && stretch <= kMaxPixelStretch))
        return static_cast<float>(width) / static_cast<float>(height);
    return static_cast<float>(aspect);
}

float TurnedAspect(float aspect, int turn)
{
    return (turn == 90 || turn == 270) && aspect > 0.0f ? 1.0f / aspect : aspect;
}

Rect ComputeLetterbox(float aspect, int surfaceW, int surfaceH)
{
    Rect r;
    if (!(aspect > 0.0f) || !std::isfinite(aspect) || surfaceW <= 0 || surfaceH <= 0)
        return r;
    // In double: the products of an extreme aspect do not fit an int. One
    // beyond the surface's width by more than the cleared bit stays beyond
    // it, whatever its exact value.
    const double wide = static_cast<double>(aspect) * surfaceH;
    r.h = surfaceH;
    r.w = wide < surfaceW + 4.0 ? static_cast<int>(wide) & ~2 : surfaceW + 1;
    if (r.w > surfaceW) {
        r.w = surfaceW;
        r.h = static_cast<int>(surfaceW / static_cast<double>(aspect)) & ~2;
    }
    r.x = (surfaceW - r.w) / 2;
    r.y = (surfaceH - r.h) / 2;
    return r;
}

} // namespace mvx::player
