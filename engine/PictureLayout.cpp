#include "engine/PictureLayout.h"

#include "engine/EngineLog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace mvx::engine {

namespace {

// A picture that would miss its frame by less than this share of the frame
// (or a few pixels) fills it: slivers of black help nobody, and sizes are
// rounded anyway.
constexpr double kFillTolerance = 0.02;
constexpr int kFillPixels = 4;

int Even(double v) { return std::max(2, 2 * static_cast<int>(std::lround(v / 2))); }

// The picture's size along one side of a frame that is `full` long there.
int Fit(int full, double share)
{
    const int fitted = Even(full * share);
    const int slack = std::max(kFillPixels, static_cast<int>(full * kFillTolerance));
    return fitted >= full - slack ? full : fitted;
}

// Where a picture goes along a side with `slack` pixels of bars: the middle,
// moved to the nearest edge of the coders' 16-pixel blocks. An edge between
// bar and picture inside a block costs bits in every picture, enough to
// starve a low-rate multiplex. Bars narrower than a block together would all
// go to one side that way; they are split at the 8-pixel edge of the
// transform's blocks instead.
int Place(int slack)
{
    constexpr int kBlock = 16;
    const int step = slack < kBlock ? kBlock / 2 : kBlock;
    const int aligned = static_cast<int>(std::lround(slack / 2.0 / step)) * step;
    return std::min(aligned, slack) & ~1;
}

// The nearer (on a ratio scale) of the two shapes a wide-or-narrow stream
// can say.
AVRational WideOrNarrow(double aspect)
{
    const double between = std::sqrt((4.0 / 3.0) * (16.0 / 9.0));
    return aspect >= between ? AVRational{16, 9} : AVRational{4, 3};
}

} // namespace

bool PictureLayout::Plan(const LayoutRequest& rq, PictureLayout& out, std::string& error)
{
    const bool quarter = rq.turn == 90 || rq.turn == 270;
    out.uprightWidth = quarter ? rq.height : rq.width;
    out.uprightHeight = quarter ? rq.width : rq.height;
    AVRational sar = rq.sar.num > 0 && rq.sar.den > 0 ? rq.sar : AVRational{1, 1};
    if (quarter)
        sar = av_inv_q(sar);

    out.cropWidth = out.uprightWidth - rq.cropLeft - rq.cropRight;
    out.cropHeight = out.uprightHeight - rq.cropTop - rq.cropBottom;
    if (out.Cropped() && (out.cropWidth < 2 || out.cropHeight < 2)) {
        error = EngineLog::Format("Cropping leaves no picture of the %dx%d input", out.uprightWidth,
                                  out.uprightHeight);
        return false;
    }
    out.frameWidth = rq.askedWidth > 0 ? rq.askedWidth : out.cropWidth;
    out.frameHeight = rq.askedHeight > 0 ? rq.askedHeight : out.cropHeight;
    if (out.frameWidth < 2 || out.frameHeight < 2) {
        error = EngineLog::Format(
            "The input's picture (%dx%d) is too small to convert; choose a picture size (option -s)",
            out.uprightWidth, out.uprightHeight);
        return false;
    }

    const AVRational picture = rq.askedAspect.num > 0 && rq.askedAspect.den > 0
                                   ? rq.askedAspect
                                   : av_mul_q(sar, AVRational{out.cropWidth, out.cropHeight});
    AVRational frame = picture;
    switch (rq.carriage) {
    case AspectCarriage::PixelShape:
        break;
    case AspectCarriage::WideOrNarrow:
        frame = WideOrNarrow(av_q2d(picture));
        break;
    case AspectCarriage::SquarePixels:
        frame = AVRational{out.frameWidth, out.frameHeight};
        break;
    case AspectCarriage::ImpliedPixels:
        frame = av_mul_q(rq.impliedSar, AVRational{out.frameWidth, out.frameHeight});
        break;
    }
    const double ratio = av_q2d(picture) / av_q2d(frame);
    out.pictureWidth = ratio < 1 ? Fit(out.frameWidth, ratio) : out.frameWidth;
    out.pictureHeight = ratio > 1 ? Fit(out.frameHeight, 1 / ratio) : out.frameHeight;
    out.x = Place(out.frameWidth - out.pictureWidth);
    out.y = Place(out.frameHeight - out.pictureHeight);
    out.sar = av_mul_q(frame, AVRational{out.frameHeight, out.frameWidth});
    av_reduce(&out.sar.num, &out.sar.den, out.sar.num, out.sar.den, 65535);
    return true;
}

} // namespace mvx::engine
