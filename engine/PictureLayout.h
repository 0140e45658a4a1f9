// Where the source's picture goes in the target's frame: turned upright,
// cropped, scaled, and letterboxed (or pillarboxed) where the frame's shape
// differs from the picture's and the target cannot say so.
#pragma once

#include <string>

extern "C" {
#include <libavutil/rational.h>
}

namespace mvx::engine {

// How a target shows a picture whose shape differs from its frame's.
enum class AspectCarriage {
    // The stream carries any pixel shape, and its players honour it.
    PixelShape,
    // The stream says 4:3 or 16:9 (MPEG-2, DV): the frame takes the nearer
    // of the two, and the picture is boxed inside it.
    WideOrNarrow,
    // Players show square pixels whatever the stream says: the picture is
    // boxed inside the frame.
    SquarePixels,
    // The stream cannot say a pixel shape, and players take the one its
    // codec fixes (`LayoutRequest::impliedSar`): the picture is laid out
    // for those pixels and boxed inside the frame.
    ImpliedPixels,
};

struct LayoutRequest {
    int width = 0, height = 0;  // the decoded pictures
    AVRational sar{1, 1};       // their pixel shape
    int turn = 0;               // degrees clockwise to show them upright
    int cropTop = 0, cropBottom = 0, cropLeft = 0, cropRight = 0;  // of the upright picture
    int askedWidth = 0, askedHeight = 0;  // the frame; 0: the cropped picture's size
    AVRational askedAspect{0, 0};         // the picture's display aspect; 0: the source's
    AspectCarriage carriage = AspectCarriage::PixelShape;
    AVRational impliedSar{1, 1};          // the pixels players take, with ImpliedPixels
};

class PictureLayout {
public:
    // False with `error` when cropping leaves no picture or the frame
    // would be too small to code.
    static bool Plan(const LayoutRequest& request, PictureLayout& out, std::string& error);

    int uprightWidth = 0, uprightHeight = 0;  // turned, before cropping
    int cropWidth = 0, cropHeight = 0;
    int pictureWidth = 0, pictureHeight = 0;  // scaled
    int frameWidth = 0, frameHeight = 0;
    int x = 0, y = 0;  // the picture's place in the frame
    AVRational sar{1, 1};  // the frame's pixel shape

    bool Cropped() const { return cropWidth != uprightWidth || cropHeight != uprightHeight; }
    bool Scaled() const { return pictureWidth != cropWidth || pictureHeight != cropHeight; }
    bool Boxed() const { return pictureWidth != frameWidth || pictureHeight != frameHeight; }
};

} // namespace mvx::engine
