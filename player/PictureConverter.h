// Turns decoded pictures into counted YUV 4:2:0 pictures of the same
// size. A picture already in that format is shared, not copied; others are
// converted into buffers from a pool that is kept while the size stays.
//
// Threads: used only by the video thread.
#pragma once

#include "player/Picture.h"


extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/pixfmt.h>
}

struct SwsContext;

namespace mvx::player {

class PictureConverter {
public:
    PictureConverter() = default;
    ~PictureConverter();
    PictureConverter(const PictureConverter&) = delete;
    PictureConverter& operator=(const PictureConverter&) = delete;

    // Null when the picture cannot be converted (or no memory).
    FramePtr ToYuv420(const AVFrame* picture);

private:
    SwsContext* m_scaler = nullptr;
    AVBufferPool* m_pool = nullptr;
    int m_poolBytes = 0;
};

} // namespace mvx::player
